# The browser, built with Emscripten: the studio page, the core over files
# held in memory (src/web/), and the programs for node, which the native
# build's case table runs; no native programs.

# The page's services are its files alone: it has no names, no console and
# no entry of the programs'.
set(platform_sources src/platform/web/files.cc)
set(core_definitions _FILE_OFFSET_BITS=64)
# The filter in WebAssembly's vectors, which the browsers and node have.
set(prefilter wasm)
set(prefilter_sources src/core/prefilter-wasm.cc)
set_source_files_properties(src/core/prefilter-wasm.cc PROPERTIES
                            COMPILE_OPTIONS -msimd128)
set(system_images ON)

macro(add_programs)
  # rid.html: the page, its script and the core in WebAssembly, all in one
  # file that opens from disk; nothing is evaluated from text, so the page's
  # policy can forbid it. The core is compiled synchronously from the bytes
  # in the page: the asynchronous loader would first fetch() its own data:
  # URL, which the policy's connect-src 'none' refuses, a violation and an
  # error in the console. Chromium compiles up to 8 MB so on the main
  # thread; the core is some 20 KB.
  set(web ${PROJECT_SOURCE_DIR}/web)
  # The sample palettes as the page's presets.
  file(GLOB preset_files ${PROJECT_SOURCE_DIR}/demo/palettes/*.RGB)
  set(presets ${PROJECT_BINARY_DIR}/presets.js)
  add_custom_command(OUTPUT ${presets}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${presets}
            -DFOLDER=${PROJECT_SOURCE_DIR}/demo/palettes
            -P ${PROJECT_SOURCE_DIR}/cmake/presets.cmake
    DEPENDS ${preset_files} cmake/presets.cmake)
  add_custom_target(studio_presets DEPENDS ${presets})
  # The page's script, by concern; joined in this order, each adds its part
  # to one `studio` and the last starts the page, or in its workers the
  # core's service.
  set(studio_scripts words colours core history screen sha256 worker view
      picture-palette progress drops install wiring studio)
  list(TRANSFORM studio_scripts PREPEND ${web}/)
  list(TRANSFORM studio_scripts APPEND .js)
  # SHELL: keeps CMake from merging the repeated option.
  set(post_js)
  foreach(script ${studio_scripts})
    list(APPEND post_js "SHELL:--post-js ${script}")
  endforeach()
  add_executable(studio src/programs/studio.cc)
  add_dependencies(studio studio_presets)
  target_link_libraries(studio PRIVATE rid_image rid_core)
  set(studio_exports _main _malloc _free _studio_find _studio_patch
      _studio_read_palette _studio_read_list _studio_listing
      _studio_message_name _studio_said _studio_succeeded _studio_paths
      _studio_brightest _studio_shown_level _studio_nearest_level
      _studio_kind _studio_palette_reading _studio_picture_form
      _studio_colour_code _studio_say _studio_sha256_start
      _studio_sha256_update _studio_sha256_final)
  string(REPLACE ";" "," studio_exports "${studio_exports}")
  target_link_options(studio PRIVATE --shell-file ${web}/studio.html
    --pre-js ${presets} ${post_js} -sSINGLE_FILE=1 -sMINIFY_HTML=0
    -sENVIRONMENT=web,worker -sDYNAMIC_EXECUTION=0 -sASYNCIFY=1 -sALLOW_MEMORY_GROWTH=1
    -sWASM_ASYNC_COMPILATION=0
    -sEXPORTED_FUNCTIONS=${studio_exports}
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString)
  set_target_properties(studio PROPERTIES OUTPUT_NAME rid SUFFIX .html
    LINK_DEPENDS "${web}/studio.html;${studio_scripts};${presets}")

  # The same core run by node over the POSIX services, node's own file
  # system beneath (NODERAWFS): node/rid.js and its companions, which the
  # native build's case table runs as it runs rid.exe under Wine. Not
  # installed. What node alone needs stands in src/platform/node/.
  set(node ${PROJECT_SOURCE_DIR}/src/platform/node)
  include(cmake/platform-posix.cmake)
  add_rid_library(rid_core_node ${core_sources} ${posix_platform_sources})
  add_rid_library(rid_programs_node src/programs/finish.cc)
  target_link_libraries(rid_programs_node PUBLIC rid_core_node)
  add_rid_library(rid_image_node ${image_sources})
  add_dependencies(rid_image_node rid_shift_jis_table)
  target_link_libraries(rid_image_node PUBLIC rid_core_node)
  set(rid-image_node_libraries rid_image_node)
  add_rid_library(rid_other_file_node src/programs/other_file-images.cc)
  target_link_libraries(rid_other_file_node PUBLIC rid_image_node)
  set(rid-make_node_libraries rid_other_file_node)
  foreach(program ${ARGN})
    add_executable(node-${program} ${posix_entry} src/programs/${program}.cc)
    target_link_libraries(node-${program} PRIVATE ${${program}_node_libraries}
                          rid_programs_node)
    target_link_options(node-${program} PRIVATE -sNODERAWFS=1
      -sENVIRONMENT=node -sSINGLE_FILE=1 --pre-js ${node}/environment.js
      "SHELL:--js-library ${node}/link.js" "SHELL:--js-library ${node}/offsets.js")
    set_target_properties(node-${program} PROPERTIES OUTPUT_NAME ${program}
      SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node
      LINK_DEPENDS "${node}/environment.js;${node}/link.js;${node}/offsets.js")
  endforeach()
endmacro()

macro(install_programs)
  # A folder to open the page from: the page, the sample palettes and a
  # README that Notepad shows too (UTF-8 with a byte-order mark, CR LF).
  text_file(web_readme README.TXT doc/README.WEB UTF-8 ON)
  install(FILES ${PROJECT_BINARY_DIR}/rid.html ${PROJECT_BINARY_DIR}/README.TXT
          LICENSE DESTINATION .)
  install(FILES ${sample_palettes} DESTINATION palettes)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME web)
  set(CPACK_STRIP_FILES OFF)
endmacro()
