#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only what is missing.
set -eu
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake make python3 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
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
# handler of 32-bit programs through binfmt_misc; set up again after a reboot). Without
# them the x86 tests do not run, and this says why in one line.
root=$(cd "$(dirname "$0")/.." && pwd)
x86_setup() {
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null && SUDO="sudo -n"
  fi
  if ! "$root/scripts/x86-check" --exec >/dev/null; then
    if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
      echo "setup: no 32-bit execution, and emulating it needs root: the x86 tests will not run"
      return
    fi
    if ! have qemu-user-static; then
      echo "setup: installing qemu-user-static (32-bit programs run emulated here)"
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null ||
        { echo "setup: qemu-user-static could not be installed: the x86 tests will not run"; return; }
    fi
    local misc=/proc/sys/fs/binfmt_misc
    if [ ! -e "$misc/register" ]; then
      $SUDO mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null ||
        { echo "setup: binfmt_misc is not available (mounting it failed): the x86 tests will not run"; return; }
    fi
    if [ ! -e "$misc/qemu-i386" ]; then
      # The 32-bit ELF magic and mask; F: the emulator is opened now, so it also serves
      # programs started in another root or namespace.
      printf '%s\n' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
        $SUDO tee "$misc/register" >/dev/null 2>&1 ||
        { echo "setup: the emulator could not be registered with binfmt_misc: the x86 tests will not run"; return; }
    fi
    "$root/scripts/x86-check" --exec >/dev/null ||
      { echo "setup: 32-bit programs still do not run after setting up their emulation: the x86 tests will not run"; return; }
  fi
  have wine32:i386 && return
  echo "setup: installing wine32 (Wine's 32-bit loader)"
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null ||
    echo "setup: wine32 could not be installed: the x86 tests will not run"
}
x86_setup
