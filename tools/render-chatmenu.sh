#!/usr/bin/env bash
# Renders the chat popup menu with a compiled example menu mod to a PNG file,
# offscreen: tools/render-chatmenu.sh [OUTPUT_DIR] (default: ./chatmenu-render).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=$(mkdir -p "${1:-chatmenu-render}" && cd "${1:-chatmenu-render}" && pwd)
BUILD=${ZEPHLIN_BUILD_DIR:-$REPO/build-render}

cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHLIN_TESTS=ON >/dev/null
nice cmake --build "$BUILD" --target tst_ui_chatmenu -j2 >/dev/null
HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen ZEPHLIN_RENDER_DIR="$OUT" \
    "$BUILD/tests/ui/tst_ui_chatmenu" render 2>&1 | grep -E 'wrote|FAIL|Totals'
