#!/usr/bin/env bash
# Makes the pictures of printed pages that the README shows, from the PDFs that the printed pages test leaves
# in the build folder (run the tests first): the top of each page's first sheet, where the title stands with
# the first unit under it (the change report's summary), and the top of a sheet of mailing labels printed
# with their outlines from place 5.
# Usage: scripts/pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
pdfs=$build/tests/printed-pages
picture() {  # picture PDF NAME [PAGE]: the top of page PAGE (1) at 90 dpi, as doc/NAME.png
  local page=${3:-1}
  pdftoppm -png -r 90 -f "$page" -l "$page" -x 0 -y 0 -W 765 -H 470 -singlefile "$pdfs/$1" "doc/$2"
}
picture directory-ward.pdf member-directory
picture birthdays-ward.pdf birthday-list
picture callings-ward.pdf callings-list
picture routes-ward.pdf teaching-routes
picture changes.pdf change-report
pdfs=$build/tests/mailing-labels
picture ward-L7160-firefox.pdf mailing-labels
echo "pictures made in doc/"
