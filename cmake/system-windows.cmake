# Windows, built with mingw-w64: the programs as .exe files that need
# nothing beside them, in a zip.

platform_services(platform_sources win32 console files names started wide)
set(entry_file src/platform/win32/main.cc)
set(core_definitions WIN32_LEAN_AND_MEAN NOMINMAX)
# Windows says whether the processor has AVX2 and AVX-512, for the scan's filter.
set(simd_sources src/platform/win32/simd.cc)
set(system_images ON)

set(rid_description "Installs a 16-colour palette into VQ.EXE")
set(rid-show_description "Shows the 16 colours of VQ.EXE or of a palette file")
set(rid-save_description "Keeps the colours of VQ.EXE in a new palette file")
set(rid-make_description "Makes a palette file from colours written as text")
set(rid-image_description "Installs a palette into VQ.EXE inside a disk image")

macro(add_programs)
  enable_language(RC)
  foreach(program ${ARGN})
    # The icon, version and manifest of src/platform/win32/program.rc, said of
    # this program.
    set(resources ${generated}/${program}.rc)
    file(WRITE ${resources}.new
      "#define PROGRAM ${program}\n"
      "#define DESCRIPTION \"${${program}_description}\"\n"
      "#define VERSION \"${PROJECT_VERSION}\"\n"
      "#define VERSION_MAJOR ${PROJECT_VERSION_MAJOR}\n"
      "#define VERSION_MINOR ${PROJECT_VERSION_MINOR}\n"
      "#define VERSION_PATCH ${PROJECT_VERSION_PATCH}\n"
      "#include \"program.rc\"\n")
    configure_file(${resources}.new ${resources} COPYONLY)
    add_executable(${program} ${entry_file} src/programs/${program}.cc
                   ${resources})
    target_include_directories(${program} PRIVATE
      $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}/src/platform/win32>)
    set_property(SOURCE ${resources} APPEND PROPERTY OBJECT_DEPENDS
      ${PROJECT_SOURCE_DIR}/src/platform/win32/program.rc
      ${PROJECT_SOURCE_DIR}/src/platform/win32/rid.ico
      ${PROJECT_SOURCE_DIR}/src/platform/win32/rid.manifest)
    target_link_libraries(${program} PRIVATE ${${program}_libraries}
                          rid_programs)
    # wmain for UTF-16 arguments; the C and C++ runtimes linked in, so that
    # each .exe needs no DLL beside it; no debug sections, which a user's
    # .exe has no use for.
    if(MINGW)
      target_link_options(${program} PRIVATE -municode -static -s)
    endif()
  endforeach()
endmacro()

macro(install_programs)
  # A folder to unpack anywhere: the programs and their documents side by
  # side. README.TXT is UTF-8 with a byte-order mark and CR LF, which every
  # Notepad shows as it is, Japanese included, whatever the system's code
  # page.
  text_file(windows_readme README.TXT doc/README.WIN UTF-8 ON)
  # So is the Japanese README, as a .txt file, which Notepad opens.
  text_file(windows_readme_ja README.ja.txt README.ja.md UTF-8 ON)
  install(TARGETS ${ARGN} RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/README.TXT
          ${PROJECT_BINARY_DIR}/README.ja.txt README.md LICENSE
          DESTINATION .)
  install(FILES ${sample_palettes} DESTINATION palettes)
  install(FILES ${pictures} DESTINATION demo/shots)
  if(RID_WEB_DIR)
    install(FILES ${RID_WEB_DIR}/rid.html DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
endmacro()
