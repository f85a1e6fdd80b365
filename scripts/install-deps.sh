#!/usr/bin/env bash
# Installs the Debian packages Kalmo needs to build, run and test; only the missing ones.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # libraries
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqscintilla2-qt5-dev libdbus-1-dev
  libkf5syntaxhighlighting-dev libsqlite3-dev libhpdf-dev libcurl4-openssl-dev libx11-dev
  # spell checking: the Hunspell library, its Polish and English dictionaries
  libhunspell-dev hunspell-pl hunspell-en-us
  # data and platform
  figlet shared-mime-info qttranslations5-l10n
  # passwords in the desktop keyring; its tests run a private keyring with a certificate of their own
  qtkeychain-qt5-dev gnome-keyring dbus-daemon openssl
  # fuzzing (libFuzzer harnesses, KALMO_FUZZ)
  clang
  # tests
  libgtest-dev libgmock-dev qpdf poppler-utils python3 python3-aiosmtpd python3-pyftpdlib
  # switching the accessibility layer on in the editor's accessibility tests (the platform's switch)
  qtbase5-private-dev
  # reading the program over AT-SPI as a screen reader does: the accessibility bus and registry,
  # their Python bindings, the root window's property and keys on the virtual display
  at-spi2-core python3-pyatspi x11-utils xdotool
  # the person at the keyring's own prompt in the keyring tests (D-Bus, its main loop, the exchange)
  python3-dbus python3-gi python3-cryptography
  xvfb xauth openbox
  # the Polish locale source and system messages a test builds its locale from
  locales libc-l10n
  # opening links, asking which program handles a link's scheme or a file type (xdg-open, xdg-mime)
  xdg-utils
  # benchmarks: elapsed time and peak memory of each run
  time linux-perf
  # the package and its checks: dependencies of the .deb, desktop entry and AppStream validators,
  # bash completion, the scripting interface on a private session bus
  dpkg-dev desktop-file-utils appstream bash-completion qdbus-qt5
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
