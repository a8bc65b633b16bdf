#!/usr/bin/env bash
# Renders the theme editor page with its preview to a PNG file, offscreen:
# tools/render-themeeditor.sh [OUTPUT_DIR] (default: ./theme-previews).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=$(mkdir -p "${1:-theme-previews}" && cd "${1:-theme-previews}" && pwd)
BUILD=${ZEPHLIN_BUILD_DIR:-$REPO/build-render}

cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHLIN_TESTS=ON >/dev/null
nice cmake --build "$BUILD" --target tst_ui_themeeditor -j2 >/dev/null
HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen ZEPHLIN_RENDER_DIR="$OUT" \
    "$BUILD/tests/ui/tst_ui_themeeditor" editorRender 2>&1 | grep -E 'wrote|FAIL|Totals'
