# One-off builds (the demo script, the test script, CI) compile every file once and keep
# nothing: what costs is parsing Qt's headers again in every translation unit. The fast build
# merges each library's sources into a few unity files and gives targets that share their
# compiler flags one set of precompiled Qt headers.
#
# Off by default: a developer's incremental build recompiles one file per change (a unity file
# recompiles its whole batch), and ccache only caches precompiled-header compiles when told to
# be sloppy about them (the scripts set CCACHE_SLOPPINESS for that).
#
# Which targets may share precompiled headers is worked out, not listed: two targets share when
# they are of the same kind (executable, static or shared library: the position-independence
# and export flags differ) and reach the same Qt modules through their link libraries (the
# modules bring their QT_*_LIB definitions), with the same target-specific definitions and
# options. GCC checks this again when it loads a header (-Winvalid-pch, an error here), so a
# target that slipped into the wrong group fails the build instead of silently parsing.

include(${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake)

# The Qt headers worth precompiling per module: those most of the sources include.
set(_preembarque_pch_Core <QObject> <QString> <QStringList> <QVariant> <QDateTime> <QFile> <QDir> <QLocale>
    <QRegularExpression> <functional> <map> <memory> <stdexcept> <vector>)
set(_preembarque_pch_Gui <QColor> <QFont> <QImage> <QPainter>)
set(_preembarque_pch_Widgets <QApplication> <QDialog> <QKeyEvent> <QLabel> <QLineEdit> <QToolButton> <QWidget>)
set(_preembarque_pch_PrintSupport <QPrinter>)
set(_preembarque_pch_Test <QtTest>)

function(_preembarque_collect_targets directory out_var)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _preembarque_collect_targets("${child}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

# The Qt modules a target reaches through its link libraries, e.g. "Core;Gui;Sql".
function(_preembarque_qt_modules target out_var)
  _preembarque_link_closure(${target} closure)
  set(modules "")
  foreach(lib IN LISTS closure)
    if(lib MATCHES "^Qt[56]?::([A-Za-z]+)$")
      list(APPEND modules "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  list(SORT modules)
  set(${out_var} "${modules}" PARENT_SCOPE)
endfunction()

# Called once, at the end of the top-level list file, when every target exists.
function(preembarque_fast_build_headers)
  _preembarque_collect_targets("${PROJECT_SOURCE_DIR}" targets)
  set(keys "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    _preembarque_qt_modules(${target} modules)
    if(NOT "Core" IN_LIST modules)
      continue()
    endif()
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    get_target_property(options ${target} COMPILE_OPTIONS)
    string(MD5 key "${type}|${modules}|${definitions}|${options}")
    if(NOT DEFINED _group_${key})
      list(APPEND keys ${key})
      set(_modules_${key} "${modules}")
    endif()
    list(APPEND _group_${key} ${target})
  endforeach()

  set(shared 0)
  foreach(key IN LISTS keys)
    # A group of one gains nothing: the header would be parsed once either way.
    list(LENGTH _group_${key} size)
    if(size LESS 2)
      continue()
    endif()
    set(headers "")
    foreach(module IN LISTS _modules_${key})
      list(APPEND headers ${_preembarque_pch_${module}})
    endforeach()
    list(POP_FRONT _group_${key} owner)
    target_precompile_headers(${owner} PRIVATE ${headers})
    foreach(target IN LISTS _group_${key})
      target_precompile_headers(${target} REUSE_FROM ${owner})
      math(EXPR shared "${shared} + 1")
    endforeach()
  endforeach()
  message(STATUS "Fast build: unity sources, precompiled Qt headers shared by ${shared} targets")
endfunction()
