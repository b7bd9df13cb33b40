#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh

# Let clones in other folders share compiled objects.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARQUEELINK_SANITIZE=ON \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build "$build"
scripts/check-structure.py "$build"

pgdir=$(mktemp -d /tmp/marqueelink-pg.XXXXXX)
chmod 755 "$pgdir"
trap 'scripts/pg-cluster.sh stop "$pgdir"' EXIT
MARQUEELINK_TEST_PG_URL=$(scripts/pg-cluster.sh start "$pgdir")
export MARQUEELINK_TEST_PG_URL
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
