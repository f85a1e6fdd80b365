#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and packs it as a .deb unpacked into a temporary
# root, and checks that what a user gets from either works on its own: the programs start, the
# installed data is found there, the desktop entry, AppStream metadata, manual pages and bash
# completion are valid, and every dependency the package declares is a Debian 12 package.
# Usage: install_check.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" >"$work/out" 2>&1 || { fail "$what"; sed 's/^/    /' "$work/out"; }; }

export KALMO_SETTINGS=$work/settings.sqlite KALMO_DATA=$work/data HOME=$work/home
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY

# Checks one installed tree whose programs are in $1/bin and data in $1/share.
check_tree() {
  local prefix=$1 label=$2
  [ "$("$prefix/bin/kalmo" --version)" = "Kalmo 2.0.0.0" ] || fail "$label: kalmo --version"
  "$prefix/bin/kalmo-text" --list | grep -q "^upper	" || fail "$label: kalmo-text --list lacks upper"
  check "$label: desktop entry" desktop-file-validate "$prefix/share/applications/kalmo.desktop"
  grep -q '^MimeType=.*text/x-c++src;' "$prefix/share/applications/kalmo.desktop" ||
    fail "$label: desktop entry lacks the C++ source type"
  check "$label: AppStream metadata" appstreamcli validate --no-net "$prefix/share/metainfo/pl.kalmo.Kalmo.metainfo.xml"
  for page in man1/kalmo.1 man1/kalmo-text.1 pl/man1/kalmo.1 pl/man1/kalmo-text.1; do
    [ -f "$prefix/share/man/$page" ] || [ -f "$prefix/share/man/$page.gz" ] || fail "$label: manual page $page"
  done
  for size in 16x16 48x48 256x256; do
    [ -s "$prefix/share/icons/hicolor/$size/apps/kalmo.png" ] || fail "$label: icon $size"
  done
  [ -s "$prefix/share/icons/hicolor/scalable/apps/kalmo.svg" ] || fail "$label: scalable icon"

  # The FIGlet fonts exist only in the installed data (the source tree has none), so a banner proves
  # the installed program found its own share folder.
  local banner
  banner=$(printf 'Kalmo' | "$prefix/bin/kalmo-text" figlet --font standard 2>&1)
  grep -qF '| |/ /' <<<"$banner" || fail "$label: FIGlet banner from the installed fonts: $banner"
  # An information file is coloured by a syntax definition of our own: with the installed one gone,
  # the export loses its colours, so it came from the installed tree.
  printf 'Kalmo 2.0\r\n\xb1\xb2\xb3 \xdb\xdb\r\n' >"$work/info.nfo"
  local coloured plain
  coloured=$("$prefix/bin/kalmo-text" export --format html "$work/info.nfo" 2>&1)
  if [ "$label" = prefix ]; then
    mv "$prefix/share/kalmo/syntax/nfo.xml" "$work/nfo.xml"
    plain=$("$prefix/bin/kalmo-text" export --format html "$work/info.nfo" 2>&1)
    mv "$work/nfo.xml" "$prefix/share/kalmo/syntax/nfo.xml"
    [ "$coloured" != "$plain" ] || fail "$label: the installed syntax definition colours nothing"
  fi
  grep -q 'color' <<<"$coloured" || fail "$label: no colours in the export: $coloured"

  # Bash completion offers the operations and an operation's own options.
  local completed
  completed=$(PATH="$prefix/bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1/share/bash-completion/completions/kalmo-text"
    COMP_WORDS=(kalmo-text up); COMP_CWORD=1; COMP_LINE="kalmo-text up"; COMP_POINT=${#COMP_LINE}
    _kalmo_text kalmo-text up kalmo-text; echo "${COMPREPLY[*]}"
    COMP_WORDS=(kalmo-text cnc --st); COMP_CWORD=2; COMP_LINE="kalmo-text cnc --st"; COMP_POINT=${#COMP_LINE}
    _kalmo_text kalmo-text --st cnc; echo "${COMPREPLY[*]}"' _ "$prefix")
  grep -qx 'upper' <<<"$(head -1 <<<"$completed" | tr ' ' '\n')" || fail "$label: completion of operations: $completed"
  grep -qx -- '--start' <<<"$(sed -n 2p <<<"$completed" | tr ' ' '\n')" || fail "$label: completion of options: $completed"
}

# 1. cmake --install into a temporary prefix.
if cmake --install "$build" --prefix "$work/prefix" >"$work/out" 2>&1; then
  check_tree "$work/prefix" "prefix"
else
  fail "cmake --install"; cat "$work/out"
fi

# 2. The .deb, unpacked into an empty root.
if (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb") >"$work/out" 2>&1; then
  deb=$(ls "$work"/deb/kalmo_*.deb)
  dpkg-deb -x "$deb" "$work/root"
  check_tree "$work/root/usr" "package"
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q 'libqt5widgets5' <<<"$depends" || fail "package: Depends lacks Qt: $depends"
  # Every alternative group must be satisfiable by a package this Debian release has (installed
  # here, or known to apt).
  IFS=',' read -ra groups <<<"$depends"
  for group in "${groups[@]}"; do
    ok=0
    IFS='|' read -ra alternatives <<<"$group"
    for alternative in "${alternatives[@]}"; do
      name=$(awk '{print $1}' <<<"$alternative")
      { dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
        apt-cache show "$name" >/dev/null 2>&1; } && ok=1
    done
    [ $ok = 1 ] || fail "package: dependency $group is not a Debian package"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = kalmo ] || fail "package: name"
  [ "$(dpkg-deb -f "$deb" Section)" = editors ] || fail "package: section"
  owner=$(dpkg-deb -c "$deb" | awk '$6 ~ /usr\/bin\/kalmo$/ {print $2}')
  [ "$owner" = "root/root" ] || fail "package: /usr/bin/kalmo owned by $owner"
else
  fail "cpack"; cat "$work/out"
fi

[ $failures = 0 ] && echo "installed tree and package: all checks passed"
exit $((failures > 0))
