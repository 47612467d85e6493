# Conventions shared by every target: warnings, the Qt precompiled header, tests.

set(NAX_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

# nax_library(NAME SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# One library per folder; the folder is its include root.
function(nax_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  target_compile_options(${name} PRIVATE ${NAX_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM NaxQtPch)
  set_property(GLOBAL APPEND PROPERTY NAX_FRAMEWORK_LIBRARIES ${name})
endfunction()

# The headers every unit includes are compiled once for the whole project, not once per
# target: each precompiled header holds its debug information and weighs some 175 MB, and a
# clone built one per target filled gigabytes and spent a compile on each. A small host
# target builds the header; the libraries (and, with their own header, the tests) reuse it.
# The host links only Qt Core: a module macro defined when the header was made but not where
# it is used (QT_GUI_LIB in a library without widgets) would make the compiler ignore it.
function(_nax_pch_host name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/${name}.cpp"
    CONTENT "// Compiles the shared precompiled header; it defines nothing.\n")
  add_library(${name} STATIC "${CMAKE_BINARY_DIR}/${name}.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${NAX_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

_nax_pch_host(NaxQtPch
  LIBS Qt6::Core
  HEADERS <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QObject>
          <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <memory> <functional> <vector>)
_nax_pch_host(NaxTestPch
  LIBS Qt6::Core GTest::gtest
  HEADERS <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QObject> <memory>
          <functional> <gtest/gtest.h> "${PROJECT_SOURCE_DIR}/Testing/NaxQtPrinters.h")

# nax_test(NAME SOURCES ... DEPENDS ...)
# A GoogleTest program run by CTest as one test; its main creates the QApplication on the
# offscreen platform. Tests that need the database take their connection from NaxTesting.
function(nax_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE NaxTesting ${ARG_DEPENDS})
  target_compile_options(${name} PRIVATE ${NAX_WARNINGS})
  target_precompile_headers(${name} REUSE_FROM NaxTestPch)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
