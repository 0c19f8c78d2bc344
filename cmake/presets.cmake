# Writes OUTPUT, a script for the studio page that holds the palettes of
# FOLDER as its presets: RID_PRESETS, each file's name without .RGB and its
# 48 bytes in hex.
#   cmake -DOUTPUT=presets.js -DFOLDER=demo/palettes -P cmake/presets.cmake
file(GLOB PALETTES ${FOLDER}/*.RGB)
set(text "// The sample palettes, made by the build from demo/palettes.\nvar RID_PRESETS = {\n")
foreach(palette ${PALETTES})
  get_filename_component(name ${palette} NAME_WE)
  file(READ ${palette} bytes HEX LIMIT 48)
  string(APPEND text "  '${name}': '${bytes}',\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUTPUT} "${text}")
