#!/usr/bin/env bash
# A photo studio on this workstation without a camera: the three folders of the developing
# program, the link's settings (~/.config/NAX/CaptureOne.ini) and the script of automatic
# uploads (~/.config/NAX/Opplasting.Nax_Settings, the demo's studio photographer as
# "fotograf"). Files already there are left as they are.
#
#   bash tools/photo-studio.sh                 makes the studio
#   bash tools/photo-studio.sh fremkall NAME   "develops" a photograph: a raw stand-in
#                                              raw/NAME.CR2 and a drawn TIFF fremkalt/NAME.tif
#
# The client takes the developed file in while the media-group frame shows a record. A real
# studio points CaptureOneFilename at its developing program (tethered capture into the raw
# folder, TIFF export into the develop folder).
set -euo pipefail

studio=${NAX_PHOTO_STUDIO:-$HOME/NAX-studio}
config=${XDG_CONFIG_HOME:-$HOME/.config}/NAX
ini=$config/CaptureOne.ini
script=$config/Opplasting.Nax_Settings

make_studio() {
  mkdir -p "$studio/raw" "$studio/fremkalt" "$studio/overfort" "$config"
  if [ ! -e "$ini" ]; then
    program=$(command -v darktable || true)
    printf '[Main]\nCaptureOneFilename=%s\nRawPath=%s\nDevelopPath=%s\nTransferredPath=%s\nRawExtension=CR2\n' \
      "$program" "$studio/raw" "$studio/fremkalt" "$studio/overfort" > "$ini"
    echo "photo-studio: wrote $ini"
  fi
  if [ ! -e "$script" ]; then
    printf '<IMAGE type="Digital_Foto" rec_process="1" er_digital_master="1" subpath="orig" person_id="900" rolle_id="1" hardware="Digitalt mellomformatkamera" software="Fremkallingsprogrammet">\r\n</IMAGE>' > "$script"
    echo "photo-studio: wrote $script"
  fi
  echo "photo-studio: raw files in $studio/raw, developed files in $studio/fremkalt, taken in to $studio/overfort"
}

# An uncompressed RGB TIFF of a gradient with a disc whose colour follows the name.
draw_tiff() {
  python3 - "$1" "$2" <<'PY'
import hashlib, struct, sys
path, name = sys.argv[1], sys.argv[2]
w, h = 320, 240
seed = hashlib.sha1(name.encode()).digest()
rows = bytearray()
for y in range(h):
    for x in range(w):
        if (x - w / 2) ** 2 + (y - h / 2) ** 2 < (h / 3) ** 2:
            rows += seed[0:3]
        else:
            rows += bytes((x * 255 // w, y * 255 // h, 128))
entries = [(256, 3, w), (257, 3, h), (258, 3, 8), (259, 3, 1), (262, 3, 2), (273, 4, 0),
           (277, 3, 3), (278, 3, h), (279, 4, len(rows)), (284, 3, 1)]
ifd_at = 8
bits_at = ifd_at + 2 + 12 * len(entries) + 4
data_at = bits_at + 6
out = bytearray(b'II*\x00' + struct.pack('<I', ifd_at) + struct.pack('<H', len(entries)))
for tag, kind, value in entries:
    if tag == 258:
        out += struct.pack('<HHII', tag, kind, 3, bits_at)
    elif tag == 273:
        out += struct.pack('<HHII', tag, kind, 1, data_at)
    elif kind == 3:
        out += struct.pack('<HHIHH', tag, kind, 1, value, 0)
    else:
        out += struct.pack('<HHII', tag, kind, 1, value)
out += struct.pack('<I', 0) + struct.pack('<HHH', 8, 8, 8) + rows
open(path, 'wb').write(out)
PY
}

case "${1:-}" in
  "")
    make_studio ;;
  fremkall)
    name=${2:?"photo-studio: fremkall needs the photograph's name"}
    make_studio >/dev/null
    raw=$(sed -n 's/^RawPath=//p' "$ini"); developed=$(sed -n 's/^DevelopPath=//p' "$ini")
    extension=$(sed -n 's/^RawExtension=//p' "$ini"); extension=${extension:-tif}
    draw_tiff "$raw/$name.$extension" "$name-raw"
    # Written beside and renamed into place, as a developing program finishes a file.
    draw_tiff "$developed/.$name.tif.part" "$name"
    mv "$developed/.$name.tif.part" "$developed/$name.tif"
    echo "photo-studio: developed $developed/$name.tif from $raw/$name.$extension" ;;
  *)
    echo "usage: photo-studio.sh [fremkall NAME]" >&2; exit 2 ;;
esac
