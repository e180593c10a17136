#!/usr/bin/env bash
# Installs the Debian packages the build, the program and its tests need
# (the keyring tests run a private session bus with GNOME Keyring on it; the
# tests of a directory on a server start a private PostgreSQL server of their
# own, with a certificate made by openssl);
# `install-deps.sh fuzz` adds what the fuzz targets need (clang, libFuzzer),
# `install-deps.sh package` what building and checking the Debian package needs,
# `install-deps.sh bench` what the benchmarks need (a session bus, the
# desktop's accessibility bus and its Python binding, to time start-up with
# the bridge sending what a screen reader listens to).
# Only what is missing is installed; safe to run on every build.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-webchannel-dev qt6-translations-l10n
  libjs-leaflet libjs-leaflet.markercluster
  qt6-tools-dev qt6-l10n-tools
  libgl-dev libvulkan-dev
  libsqlcipher-dev sqlcipher libsqlite3-0
  libqrencode-dev libxlsxwriter-dev libminizip-dev zlib1g-dev unzip libicu-dev
  qtkeychain-qt6-dev libsecret-1-0
  dbus-daemon gnome-keyring
  postgresql libpq-dev openssl
  fonts-noto-cjk fonts-noto-color-emoji
  xvfb xauth
  libbenchmark-dev
)
case "${1:-}" in
  fuzz) PACKAGES+=(clang libclang-rt-14-dev) ;;
  package) PACKAGES+=(dpkg-dev file lintian desktop-file-utils appstream) ;;
  bench) PACKAGES+=(dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0) ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  # Debian's PostgreSQL makes a cluster of its own (and starts it, where
  # systemd runs) when first installed; the tests start private servers and
  # need none, so none is made. A setting already there is left as it is.
  clusters=/etc/postgresql-common/createcluster.conf
  preseeded=""
  if [[ " ${missing[*]} " == *" postgresql "* ]] && [ ! -e "$clusters" ]; then
    $SUDO mkdir -p "$(dirname "$clusters")"
    echo "create_main_cluster = false" | $SUDO tee "$clusters" >/dev/null
    preseeded=yes
  fi
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-confold "${missing[@]}"
  # Then the package's own defaults for clusters made later, but that one.
  stock=/usr/share/postgresql-common/createcluster.conf
  if [ -n "$preseeded" ] && [ -f "$stock" ]; then
    sed 's/^#\?create_main_cluster = .*/create_main_cluster = false/' "$stock" | $SUDO tee "$clusters" >/dev/null
  fi
fi
