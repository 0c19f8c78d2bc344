# Linux and the other POSIX systems: the programs, their manual pages, the
# tarball and the Debian package.

include(cmake/platform-posix.cmake)
set(platform_sources ${posix_platform_sources})
set(entry_file ${posix_entry})
set(core_definitions _FILE_OFFSET_BITS=64)
# glibc says whether the processor has AVX2 and AVX-512, for the scan's filter.
set(simd_sources src/platform/posix/simd.cc)
set(system_images ON)
set(system_sample ON)  # nasm runs here
set(system_tests ON)   # the programs built run here, as a user runs them

# On Linux the programs are linked statically: no dynamic loader at each
# start, and one file that runs on any distribution. Sanitizers need the
# dynamic runtime; Debian's package wants shared libraries (RID_STATIC=OFF).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT RID_SANITIZE)
  set(static_default ON)
else()
  set(static_default OFF)
endif()
option(RID_STATIC "Link the programs statically (Linux)" ${static_default})

# add_rid_program(TARGET PROGRAM [SHARED]): PROGRAM's entry and driver over
# the core; SHARED keeps the C library shared where the programs are
# otherwise static.
function(add_rid_program target program)
  cmake_parse_arguments(PARSE_ARGV 2 arg SHARED "" "")
  add_executable(${target} ${PROJECT_SOURCE_DIR}/${entry_file}
                 ${PROJECT_SOURCE_DIR}/src/programs/${program}.cc)
  target_link_libraries(${target} PRIVATE ${${program}_libraries} rid_programs)
  if(RID_STATIC AND NOT arg_SHARED)
    target_link_options(${target} PRIVATE -static)
  elseif(NOT APPLE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Loading libstdc++ would cost more than the whole run on a small file.
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

macro(add_programs)
  foreach(program ${ARGN})
    add_rid_program(${program} ${program})
  endforeach()
endmacro()

macro(install_programs)
  # Manual pages and the changelog compressed, as Debian's rules and man
  # want.
  find_program(GZIP gzip REQUIRED)
  set(docs ${PROJECT_BINARY_DIR}/doc)
  set(pages changelog:changelog)
  foreach(program ${ARGN})
    list(APPEND pages ${program}.1:man1/${program}.1
                      ${program}.ja.1:ja/man1/${program}.1)
  endforeach()
  foreach(pair ${pages})
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 from)
    list(GET pair 1 to)
    add_custom_command(OUTPUT ${docs}/${to}.gz
      COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/doc/${from}
              -DOUTPUT=${docs}/${to}.gz -DGZIP=${GZIP}
              -P ${PROJECT_SOURCE_DIR}/cmake/gzip.cmake
      DEPENDS doc/${from} cmake/gzip.cmake)
    list(APPEND compressed ${docs}/${to}.gz)
  endforeach()
  add_custom_target(docs ALL DEPENDS ${compressed})

  install(TARGETS ${ARGN} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(program ${ARGN})
    install(FILES ${docs}/man1/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${docs}/ja/man1/${program}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  endforeach()
  install(FILES README.md README.ja.md LICENSE ${docs}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${sample_palettes} DESTINATION ${CMAKE_INSTALL_DOCDIR}/palettes)
  install(FILES ${pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/demo/shots)
  if(RID_WEB_DIR)
    install(FILES ${RID_WEB_DIR}/rid.html DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  # Debian's own files, for the .deb alone (cmake/cpack-options.cmake).
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
          COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES doc/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME rid
          COMPONENT debian EXCLUDE_FROM_ALL)

  if(RID_STATIC)
    # A tarball for any Linux; the Debian package comes from a build with
    # shared libraries, as Debian's rules want.
    set(CPACK_GENERATOR TGZ)
  else()
    set(CPACK_GENERATOR TGZ DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(DPKG_SHLIBDEPS)
      set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    else()
      set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
    endif()
  endif()
  set(CPACK_RID_STATIC ${RID_STATIC})
endmacro()
