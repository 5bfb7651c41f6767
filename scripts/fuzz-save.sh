#!/usr/bin/env bash
# Fuzzes the save-file reader for SECONDS (default 60), seeded with the save fixtures.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shared="${BB_SHARED_DIR:-$root/../shared}"
exec "$root/scripts/fuzz-run.sh" nrbf_fuzz "${1:-60}" "$shared"/fixtures/save/*.bin
