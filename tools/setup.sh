#!/bin/sh
# Installs every Debian package the build, the program and the tests need.
# Idempotent: asks apt only for what is missing, and says nothing when all is there.
set -e

PACKAGES="build-essential cmake pkg-config git
libgtest-dev libgmock-dev libbenchmark-dev
libgtk-3-dev libcairo2-dev libfreetype-dev libpng-dev
libsodium-dev nlohmann-json3-dev
fonts-dejavu-core fonts-font-awesome
xvfb xauth libx11-dev libxtst-dev
clang libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
