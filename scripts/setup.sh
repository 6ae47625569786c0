#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only what is missing.
set -eu
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in cmake make python3 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
         mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
         wine64 libwine-dev googletest xvfb xauth ccache; do
  have "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
