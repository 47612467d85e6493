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
  nax_use_qt_pch(${name})
  set_property(GLOBAL APPEND PROPERTY NAX_FRAMEWORK_LIBRARIES ${name})
endfunction()

# The Qt headers every unit includes are compiled once per target.
function(nax_use_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QObject>
    <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash> <memory> <functional> <vector>)
endfunction()

# nax_test(NAME SOURCES ... DEPENDS ...)
# A GoogleTest program run by CTest as one test; its main creates the QApplication on the
# offscreen platform. Tests that need the database take their connection from NaxTesting.
function(nax_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE NaxTesting ${ARG_DEPENDS})
  target_compile_options(${name} PRIVATE ${NAX_WARNINGS})
  target_precompile_headers(${name} PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QObject> <memory> <functional>
    <gtest/gtest.h> "${PROJECT_SOURCE_DIR}/Testing/NaxQtPrinters.h")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
