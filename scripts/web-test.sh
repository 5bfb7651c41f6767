#!/usr/bin/env bash
# The browser build's test: builds the `web` preset (its libraries first), then plays it in
# headless Chromium with touch events (web/test/play.js) and fails with the step that went wrong.
# Usage: scripts/web-test.sh [SHOT_DIR]   (SHOT_DIR: where to keep the run and portrait screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web-deps.sh >/dev/null
scripts/setup.sh web chromium
if [ ! -d web/test/node_modules/puppeteer-core ]; then
  (cd web/test && npm install --no-audit --no-fund --loglevel=error)
fi
node web/test/play.js build/web ${1:+"$1"}
