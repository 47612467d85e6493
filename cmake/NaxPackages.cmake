# Viewer packages are shared libraries that the program links or loads at run time. The
# process-wide objects of the framework (the main data module, the meta controller, the
# registries, the session monitor) must exist once in the process, so a package links no
# framework library: it is compiled against the framework's headers and its framework
# symbols are bound, when it is loaded, to those of the program, which exports every
# framework library whole (nax_exports_framework). A package that linked the static
# libraries would carry copies of them, with registries and singletons of its own.

# nax_viewer_package(NAME FILE_NAME file SOURCES ...)
# The package file is named as the program knows it (for example NAXEtnografisk.bpl); the
# shell keys it by that name in upper case.
function(nax_viewer_package name)
  cmake_parse_arguments(ARG "" "FILE_NAME" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  get_filename_component(base ${ARG_FILE_NAME} NAME_WLE)
  get_filename_component(extension ${ARG_FILE_NAME} LAST_EXT)
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${extension})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    $<TARGET_PROPERTY:NaxShell,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE Qt6::Widgets)
  target_compile_options(${name} PRIVATE ${NAX_WARNINGS})
  nax_version_block(${name})
endfunction()

# nax_exports_framework(TARGET)
# The program (or test program) that packages are loaded into: it exports its symbols, and
# every framework library it links is linked whole, so that a package finds all of the
# framework in it, also what the program itself does not call. Applied once every library
# is known, at the end of the top-level folder.
function(nax_exports_framework target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  # A deferred call reads its arguments when it runs, so the target name is written in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _nax_link_framework_whole [[${target}]])")
endfunction()

function(_nax_link_framework_whole target)
  get_property(libraries GLOBAL PROPERTY NAX_FRAMEWORK_LIBRARIES)
  foreach(library IN LISTS libraries)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${library} WHOLE_ARCHIVE)
  endforeach()
endfunction()
