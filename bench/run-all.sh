#!/usr/bin/env bash
# Runs every benchmark of the project against the default build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash bench/registry.sh
bash bench/shell.sh
bash bench/shred.sh build
bash bench/plugins.sh build
bash bench/regcleaner.sh
bash bench/urlcache.sh build
bash bench/dll-scan.sh build
bash bench/memory.sh build
bash bench/preview.sh build
bash bench/first-idle-wine.sh
bash bench/crash-safety.sh build
bash bench/endurance.sh build
