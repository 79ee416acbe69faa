# Precompiled headers: the standard, Qt, QCoro and JSON headers that nearly every file includes are parsed
# once per kind of target rather than in each of ~2,000 translation units. Five producers, each a tiny
# object library whose only work is its header: one for the libraries that see the wire records, one for
# the other libraries, two for the test programs with and without the records (unoptimised, as they
# are), one for the app's and the tools' programs. Every other target reuses one of them.
#
# GCC takes a precompiled header only when the macros it was made under match the user's: the producers
# carry Qt's include folders and QT_NO_DEBUG but none of the QT_<MODULE>_LIB definitions, which differ
# from target to target and which no header reads.

option(VORLEN_PCH "Precompile the common headers" ON)
# The fuzz build is clang's and compiles a few files of the records alone.
if(VORLEN_FUZZ)
  set(VORLEN_PCH OFF)
endif()

set(VORLEN_PCH_STD <algorithm> <array> <chrono> <cmath> <cstdint> <deque> <exception> <functional> <map>
  <memory> <optional> <set> <stdexcept> <string> <unordered_map> <unordered_set> <utility> <variant> <vector>)
set(VORLEN_PCH_QT_CORE <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QElapsedTimer>
  <QtCore/QEvent> <QtCore/QFile> <QtCore/QHash> <QtCore/QObject> <QtCore/QPointer>
  <QtCore/QRegularExpression> <QtCore/QSet> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer>
  <QtCore/QUrl>)
set(VORLEN_PCH_QT ${VORLEN_PCH_QT_CORE} <QtGui/QColor> <QtGui/QKeyEvent> <QtGui/QMouseEvent> <QtGui/QPainter>
  <QtGui/QPainterPath> <QtWidgets/QAbstractButton> <QtWidgets/QApplication> <QtWidgets/QHBoxLayout>
  <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QScrollArea>
  <QtWidgets/QScrollBar> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(VORLEN_PCH_THIRD_PARTY <nlohmann/json.hpp> <qcoro/qcorotask.h>)

# nlohmann's header defines the _json literals inline, and each file that includes it instantiates the
# whole parser of the unordered json type for them; no file of ours uses them. The producers read a copy
# that only declares them (about 0.7 s of every compile).
function(vorlen_json_without_literals out_dir)
  find_file(VORLEN_JSON_HPP nlohmann/json.hpp PATHS /usr/include REQUIRED)
  file(READ ${VORLEN_JSON_HPP} text)
  string(REGEX REPLACE "(operator \"\" _json(_pointer)?\\(const char\\* s, std::size_t n\\))[ \n]*{[^}]*}"
    "\\1;" lean "${text}")
  if(lean STREQUAL text)
    message(FATAL_ERROR "precompiled headers: the _json literals of ${VORLEN_JSON_HPP} were not found")
  endif()
  # Rewritten only when it changes, or every configure would rebuild the headers made from it.
  file(WRITE ${out_dir}/json.hpp.new "${lean}")
  configure_file(${out_dir}/json.hpp.new ${out_dir}/nlohmann/json.hpp COPYONLY)
endfunction()

# Whether a target links, directly or through our own targets, Qt and the wire records.
set(VORLEN_JSON_LEAN_DIR ${PROJECT_BINARY_DIR}/json_without_literals)
if(VORLEN_PCH)
  vorlen_json_without_literals(${VORLEN_JSON_LEAN_DIR})
endif()

function(vorlen_linked_kinds target out_qt out_records)
  set(qt OFF)
  set(records OFF)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS links iface)
      if(lib MATCHES "^Qt6::")
        set(qt ON)
      elseif(lib STREQUAL "vorlen_protocol")
        set(records ON)
        set(qt ON)
      elseif(TARGET ${lib} AND NOT lib IN_LIST seen)
        get_target_property(imported ${lib} IMPORTED)
        if(NOT imported)
          list(APPEND seen ${lib})
          list(APPEND queue ${lib})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out_qt} ${qt} PARENT_SCOPE)
  set(${out_records} ${records} PARENT_SCOPE)
endfunction()

function(vorlen_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vorlen_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Test programs compile their own code at -O0 (tests/CMakeLists.txt); GCC reads __OPTIMIZE__ too, so
# their header is made at the same level.
# Under the sanitizers they keep the build's level: at -O0 the undefined-behaviour checks name the
# typeinfo of every Qt class a test touches, also of libraries it does not link.
if(VORLEN_SANITIZE)
  set(VORLEN_TEST_OPTIMIZATION "")
else()
  set(VORLEN_TEST_OPTIMIZATION -O0)
endif()

function(vorlen_pch_producer name)
  cmake_parse_arguments(P "RECORDS;TEST;UNOPTIMIZED" "" "" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled_stub.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  set(dirs ${VORLEN_JSON_LEAN_DIR})
  foreach(qt Core Gui Widgets)
    get_target_property(qt_dirs Qt6::${qt} INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND dirs ${qt_dirs})
  endforeach()
  foreach(lib nlohmann_json::nlohmann_json QCoro6::Coro QCoro6::Core)
    get_target_property(lib_dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND dirs ${lib_dirs})
  endforeach()
  set(headers ${VORLEN_PCH_STD} ${VORLEN_PCH_QT} ${VORLEN_PCH_THIRD_PARTY})
  if(P_RECORDS)
    get_target_property(protocol_dirs vorlen_protocol INTERFACE_INCLUDE_DIRECTORIES)
    list(APPEND dirs ${protocol_dirs})
    list(APPEND headers "${VORLEN_RECORDS_HEADER}")
    add_dependencies(${name} vorlen_records)
  endif()
  if(P_TEST)
    # Not QtTest itself: it reads QT_GUI_LIB and QT_WIDGETS_LIB, which differ between the tests.
    list(APPEND headers <QtCore/QtCore>)
  endif()
  target_include_directories(${name} PRIVATE ${dirs})
  target_compile_definitions(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  target_precompile_headers(${name} PRIVATE ${headers})
  if(P_UNOPTIMIZED)
    target_compile_options(${name} PRIVATE ${VORLEN_TEST_OPTIMIZATION})
  endif()
endfunction()

function(vorlen_use_precompiled_headers top)
  if(NOT VORLEN_PCH)
    return()
  endif()
  vorlen_collect_targets(${top} targets)
  vorlen_pch_producer(vorlen_pch_records RECORDS)
  vorlen_pch_producer(vorlen_pch_common)
  vorlen_pch_producer(vorlen_pch_tests RECORDS TEST UNOPTIMIZED)
  vorlen_pch_producer(vorlen_pch_tests_without_records TEST UNOPTIMIZED)
  vorlen_pch_producer(vorlen_pch_programs RECORDS TEST)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$"
       OR target STREQUAL "vorlen_protocol")
      continue()
    endif()
    vorlen_linked_kinds(${target} qt records)
    if(NOT qt)
      continue()
    endif()
    get_target_property(test_program ${target} VORLEN_TEST_PROGRAM)
    if(type STREQUAL "EXECUTABLE")
      if(records AND test_program)
        set(producer vorlen_pch_tests)
      elseif(test_program)
        set(producer vorlen_pch_tests_without_records)
      elseif(records)
        set(producer vorlen_pch_programs)
      else()
        set(producer vorlen_pch_common)
      endif()
    elseif(records)
      set(producer vorlen_pch_records)
    else()
      set(producer vorlen_pch_common)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${producer})
    if(type STREQUAL "EXECUTABLE")
      # A program's moc file is nearly always empty (its classes are mocced into its own source): loading
      # the header would be its only work.
      get_target_property(bin ${target} BINARY_DIR)
      set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# The wire records' library has its own: its sources make the records header, and it links only Qt Core.
function(vorlen_protocol_precompiled_headers target)
  if(VORLEN_PCH)
    target_include_directories(${target} BEFORE PRIVATE ${VORLEN_JSON_LEAN_DIR})
    target_precompile_headers(${target} PRIVATE ${VORLEN_PCH_STD} ${VORLEN_PCH_QT_CORE} ${VORLEN_PCH_THIRD_PARTY})
  endif()
endfunction()
