# DOS on a 386 or later (cmake/dos-i386.cmake): the programs as .COM files,
# with the startup and the little runtime a .COM lacks, in a zip whose
# folder RID holds everything under 8.3 names. What DOS alone needs stands
# in src/platform/dos/.

platform_services(platform_sources dos console files names started-plain)
set(entry_file src/platform/dos/main.cc)
# DOS mounts its own disks: no rid-image, and none of its texts; its
# messages are Shift_JIS, or romaji on a console that cannot show it.
set(core_definitions RID_WITHOUT_IMAGES RID_SHIFT_JIS_MESSAGES)
set(system_images OFF)
enable_language(ASM)
find_program(OBJCOPY NAMES objcopy llvm-objcopy REQUIRED)

macro(add_programs)
  add_library(rid_dos_runtime OBJECT src/platform/dos/start.S src/platform/dos/runtime.cc)
  target_link_libraries(rid_dos_runtime PRIVATE rid_options)
  set_source_files_properties(src/platform/dos/runtime.cc PROPERTIES
                              COMPILE_OPTIONS -ffreestanding)
  foreach(program ${ARGN})
    # Linked flat at 0x100, then its bytes alone make the .COM, under its
    # DOS name (RID-SHOW.COM fits 8.3).
    string(TOUPPER ${program} dos_name)
    add_executable(${program} ${entry_file} src/programs/${program}.cc)
    target_link_libraries(${program} PRIVATE ${${program}_libraries} rid_programs
                          rid_dos_runtime)
    add_dependencies(${program} rid_messages)  # main.cc reads a table
    target_link_options(${program} PRIVATE
                        -Wl,-T,${PROJECT_SOURCE_DIR}/src/platform/dos/com.ld)
    set_target_properties(${program} PROPERTIES
                          LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/dos/com.ld)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${OBJCOPY} -O binary $<TARGET_FILE:${program}>
              ${PROJECT_BINARY_DIR}/${dos_name}.COM)
    list(APPEND dos_programs ${PROJECT_BINARY_DIR}/${dos_name}.COM)
  endforeach()
endmacro()

macro(install_programs)
  # For a DOS or PC-98 reader: the README in Shift_JIS, every text with
  # CR LF, under 8.3 names, in a folder of an 8.3 name.
  text_file(dos_readme README.TXT doc/README.DOS CP932)
  text_file(dos_licence LICENSE.TXT LICENSE ASCII)
  install(PROGRAMS ${dos_programs} DESTINATION RID)
  install(FILES ${PROJECT_BINARY_DIR}/README.TXT ${PROJECT_BINARY_DIR}/LICENSE.TXT
          ${sample_palettes} DESTINATION RID)
  # Its top folder is RID: DOS names have no room for a version.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME dos)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_STRIP_FILES OFF)
endmacro()
