#!/usr/bin/env bash
# Fuzzes content loading (scene and template files, sound recipes, pictures) for SECONDS
# (default 60), seeded with every JSON and SVG file under data/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mapfile -t seeds < <(find "$root/data" -type f \( -name '*.json' -o -name '*.svg' \) | sort)
# The stage file is the largest seed; longer inputs only slow each run.
BB_FUZZ_ARGS="-max_len=65536 -timeout=10 -rss_limit_mb=4096 ${BB_FUZZ_ARGS:-}" \
    exec "$root/scripts/fuzz-run.sh" content_fuzz "${1:-60}" "${seeds[@]}"
