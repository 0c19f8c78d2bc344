# Windows, built with mingw-w64: the programs as .exe files that need
# nothing beside them, in a zip.

set(platform_sources
  src/platform/win32/console.cc
  src/platform/win32/files.cc
  src/platform/win32/names.cc
  src/platform/win32/started.cc
  src/platform/win32/wide.cc)
set(entry_file src/platform/win32/main.cc)
set(core_definitions WIN32_LEAN_AND_MEAN NOMINMAX)
# Windows says whether the processor has AVX2 and AVX-512, for the scan's filter.
set(simd_sources src/platform/win32/simd.cc)
set(system_images ON)

macro(add_programs)
  foreach(program ${ARGN})
    add_executable(${program} ${entry_file} src/programs/${program}.cc)
    target_link_libraries(${program} PRIVATE ${${program}_libraries}
                          rid_programs)
    # wmain for UTF-16 arguments; the C and C++ runtimes linked in, so that
    # each .exe needs no DLL beside it.
    if(MINGW)
      target_link_options(${program} PRIVATE -municode -static)
    endif()
  endforeach()
endmacro()

macro(install_programs)
  # A folder to unpack anywhere: the programs and their documents side by
  # side. README.TXT is UTF-8 with a byte-order mark and CR LF, which every
  # Notepad shows as it is, Japanese included, whatever the system's code
  # page.
  text_file(windows_readme README.TXT doc/README.WIN UTF-8 ON)
  install(TARGETS ${ARGN} RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/README.TXT README.md README.ja.md LICENSE
          DESTINATION .)
  install(FILES ${sample_palettes} DESTINATION palettes)
  install(FILES ${pictures} DESTINATION demo/shots)
  if(RID_WEB_DIR)
    install(FILES ${RID_WEB_DIR}/rid.html DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
endmacro()
