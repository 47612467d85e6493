# nax_version_block(TARGET [VERSION a.b.c.d] [DESCRIPTION text])
# Gives a program or shared library its version block: an ELF note (owner "NAX", type 1) in
# the section .note.nax.version holding the four 16-bit parts of the version, most
# significant first, and then the version strings as NUL-terminated name and value pairs
# ended by an empty name. The program reads it back from the file without loading it
# (GetFileVersion64, GetFileVersionInfoLines). The version defaults to the project's.
function(nax_version_block target)
  cmake_parse_arguments(ARG "" "VERSION;DESCRIPTION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    message(FATAL_ERROR "nax_version_block(${target}): a ${type} is no file of its own to carry a version")
  endif()
  if(NOT ARG_VERSION)
    set(ARG_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT ARG_DESCRIPTION)
    set(ARG_DESCRIPTION ${PROJECT_DESCRIPTION})
  endif()
  string(REPLACE "." ";" parts "${ARG_VERSION}")
  list(APPEND parts 0 0 0 0)
  list(SUBLIST parts 0 4 parts)
  foreach(part IN LISTS parts)
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "nax_version_block(${target}): version ${ARG_VERSION} is not four numbers of 16 bits")
    endif()
  endforeach()
  string(REPLACE ";" "." dotted "${parts}")
  string(REPLACE ";" ", " shorts "${parts}")

  set(strings
    ProductName "${PROJECT_NAME}"
    ProductVersion "${dotted}"
    FileVersion "${dotted}"
    FileDescription "${ARG_DESCRIPTION}"
    InternalName "${target}"
    OriginalFileName "$<TARGET_FILE_NAME:${target}>")
  set(lines "")
  foreach(text IN LISTS strings)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(APPEND lines "    .asciz \"${text}\"\n")
  endforeach()

  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "// Made by nax_version_block; do not edit.
asm(R\"nax(
    .pushsection .note.nax.version, \"a\", %note
    .balign 4
    .long 4
    .long 2f - 1f
    .long 1
    .asciz \"NAX\"
    .balign 4
1:  .short ${shorts}
${lines}    .byte 0
2:  .balign 4
    .popsection
)nax\");
")
  target_sources(${target} PRIVATE ${source})
endfunction()
