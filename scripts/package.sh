#!/usr/bin/env bash
# Builds the Debian package from a Release build (build/package) with CPack.
#   scripts/package.sh           makes build/package/marqueelink_<version>_<arch>.deb
#   scripts/package.sh --check   makes it, unpacks it into a temporary root and runs the unpacked
#                                marqueelinkctl (--version, init-db, displays) with HOME and the XDG
#                                folders inside that root, validates the desktop entry and the
#                                AppStream metainfo, verifies the service unit and rates its
#                                sandboxing (systemd-analyze security, exposure at most 2.0), and
#                                runs lintian (no error allowed).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/package.sh [--check]" >&2; exit 2 ;;
esac

scripts/ensure-packages.sh
scripts/ensure-packages.sh dpkg-dev
if $check; then
  scripts/ensure-packages.sh lintian desktop-file-utils appstream systemd
fi

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build="$root/build/package"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DMARQUEELINK_TESTS=OFF -DMARQUEELINK_BENCH=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"
rm -f "$build"/marqueelink_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/marqueelink_*.deb)
echo "package: $deb"
$check || exit 0

tmp=$(mktemp -d /tmp/marqueelink-package.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
unpacked="$tmp/root"
dpkg-deb -x "$deb" "$unpacked"

# The unpacked programs run as installed ones: their folders go to the user's folders in the root.
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config" \
  XDG_CACHE_HOME="$tmp/home/.cache" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset MARQUEELINK_HOME
ctl="$unpacked/usr/bin/marqueelinkctl"
cd "$tmp"
"$ctl" --version
MARQUEELINK_ADMIN_PASSWORD=package-check "$ctl" init-db
test -f "$XDG_DATA_HOME/marqueelink/marqueelink.db" || { echo "init-db made no database in the user's data folder" >&2; exit 1; }
test -f "$XDG_CONFIG_HOME/marqueelink/marqueelink.ini" || { echo "no settings file in the user's configuration folder" >&2; exit 1; }
MARQUEELINK_PASSWORD=package-check "$ctl" displays --user admin
cd "$root"

desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

# The service unit as unpacked, its ExecStart aimed at the unpacked program so that verify finds it.
unit="$tmp/marqueelink-serve.service"
sed "s#/usr/bin/marqueelinkctl#$unpacked/usr/bin/marqueelinkctl#" \
  "$unpacked/usr/lib/systemd/system/marqueelink-serve.service" > "$unit"
systemd-analyze verify --man=no "$unit"
# The threshold counts tenths: 20 is an exposure of 2.0.
security_output="$tmp/security.txt"
security_status=0
systemd-analyze security --offline=true --threshold=20 "$unit" > "$security_output" 2>&1 || security_status=$?
grep -E '^✗' "$security_output" || true
tail -1 "$security_output"
[ "$security_status" -eq 0 ] || { echo "marqueelink-serve.service: exposure above 2.0" >&2; exit 1; }

lintian_output="$tmp/lintian.txt"
lintian --no-tag-display-limit "$deb" > "$lintian_output" 2>&1 || true
cat "$lintian_output"
errors=$(grep -c '^E: ' "$lintian_output" || true)
warnings=$(grep -c '^W: ' "$lintian_output" || true)
echo "lintian: $errors errors, $warnings warnings"
[ "$errors" -eq 0 ]
