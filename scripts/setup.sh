#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only what is missing.
set -eu
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake make ninja-build python3 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
         mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
         wine64 libwine-dev googletest xvfb xauth ccache binutils; do
  have "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# 32-bit programs: the x86 tests run them under Wine's 32-bit loader (wine32). A machine
# without 32-bit execution runs them under user-mode emulation (qemu-user-static, made the
# handler of 32-bit programs through binfmt_misc; set up again after a reboot). Debian 12's
# own emulator (qemu 7.2) gives all threads of a 32-bit process one thread-local segment,
# which crashes Wine's threaded programs; there the emulator comes from bookworm-backports
# (qemu 10), which keeps them apart. Without them the x86 tests do not run, or their tests
# with threads are skipped, and this says why in one line.
root=$(cd "$(dirname "$0")/.." && pwd)
misc=/proc/sys/fs/binfmt_misc
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
# The emulator's package: from bookworm-backports on Debian 12 (the source is added, with
# its default low priority, so nothing else is taken from it), else the release's own.
install_emulator() {
  local target=()
  if [ "$codename" = bookworm ]; then
    if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo 'deb http://deb.debian.org/debian bookworm-backports main' |
        $SUDO tee /etc/apt/sources.list.d/bookworm-backports.list >/dev/null || return 1
    fi
    target=(-t bookworm-backports)
  fi
  echo "setup: installing qemu-user-static ${target[*]} (32-bit programs run emulated here)"
  $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
      "${target[@]}" qemu-user-static >/dev/null
}
# Makes the emulator the handler of 32-bit programs; an earlier registration is replaced
# (F holds the program it named open, so an upgraded emulator serves only once registered
# again).
register_emulator() {
  if [ ! -e "$misc/register" ]; then
    $SUDO mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null || return 1
  fi
  if [ -e "$misc/qemu-i386" ]; then
    echo -1 | $SUDO tee "$misc/qemu-i386" >/dev/null 2>&1 || return 1
  fi
  # The 32-bit ELF magic and mask; F: the emulator is opened now, so it also serves
  # programs started in another root or namespace.
  printf '%s\n' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
    $SUDO tee "$misc/register" >/dev/null 2>&1
}
x86_setup() {
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null && SUDO="sudo -n"
  fi
  local emulated=""
  [ -e "$misc/qemu-i386" ] && emulated=1
  if ! "$root/scripts/x86-check" --exec >/dev/null; then
    emulated=1
    if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
      echo "setup: no 32-bit execution, and emulating it needs root: the x86 tests will not run"
      return
    fi
    if ! have qemu-user-static; then
      install_emulator ||
        { echo "setup: qemu-user-static could not be installed: the x86 tests will not run"; return; }
    fi
    if [ ! -e "$misc/qemu-i386" ] || ! "$root/scripts/x86-check" --exec >/dev/null; then
      register_emulator ||
        { echo "setup: the emulator could not be registered with binfmt_misc: the x86 tests will not run"; return; }
    fi
    "$root/scripts/x86-check" --exec >/dev/null ||
      { echo "setup: 32-bit programs still do not run after setting up their emulation: the x86 tests will not run"; return; }
  fi
  if [ -n "$emulated" ] && ! "$root/scripts/x86-check" --threads >/dev/null &&
     { [ "$(id -u)" -eq 0 ] || [ -n "$SUDO" ]; }; then
    # An emulator whose 32-bit threads share one segment (an earlier setup, Debian 12's own
    # package): the newer one where there is one, registered again.
    if [ "$codename" = bookworm ] && ! dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null | grep -q bpo; then
      install_emulator
    fi
    if register_emulator && "$root/scripts/x86-check" --threads >/dev/null; then
      echo "setup: the emulator now keeps each 32-bit thread's own segment"
    else
      echo "setup: $("$root/scripts/x86-check" --threads): the x86 tests with threads will be skipped"
    fi
  fi
  have wine32:i386 && return
  echo "setup: installing wine32 (Wine's 32-bit loader)"
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null ||
    echo "setup: wine32 could not be installed: the x86 tests will not run"
}
x86_setup
