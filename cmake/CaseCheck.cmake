# Windows, where the host runs, ignores letter case in file names. Two paths that differ only by
# case cannot both exist in a checkout there, and two headers whose names differ only by case
# are told apart by the order of the include folders alone (the sources include by bare name).
# Checked at configure time, so such a pair fails the build on every platform.

# Run as a script it checks the tree named by ROOT: cmake -DROOT=<folder> -P cmake/CaseCheck.cmake

# Every file and folder under `dir`, relative to `root`; build folders at the top, the
# repository's own folder and other hidden entries are skipped (they are no part of a checkout).
function(_preembarque_tree_entries root dir out_var)
  file(GLOB entries RELATIVE "${root}" LIST_DIRECTORIES true "${dir}/*")
  set(result "")
  foreach(entry IN LISTS entries)
    get_filename_component(name "${entry}" NAME)
    if(name MATCHES "^\\." OR (dir STREQUAL root AND name MATCHES "^build"))
      continue()
    endif()
    list(APPEND result "${entry}")
    if(IS_DIRECTORY "${root}/${entry}")
      _preembarque_tree_entries("${root}" "${root}/${entry}" below)
      list(APPEND result ${below})
    endif()
  endforeach()
  set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

# Fails the configuration when two of the paths have the same key without letter case but are
# not the same path; with `by_name`, the key is the file name alone.
function(_preembarque_refuse_case_twins what by_name paths)
  foreach(path IN LISTS paths)
    set(key "${path}")
    if(by_name)
      get_filename_component(key "${path}" NAME)
    endif()
    string(TOLOWER "${key}" key)
    string(MD5 slot "${key}")
    if(NOT DEFINED _seen_${slot})
      set(_seen_${slot} "${path}")
    elseif(NOT _seen_${slot} STREQUAL path)
      message(FATAL_ERROR "Case check: ${what} \"${_seen_${slot}}\" and \"${path}\" are equal without "
                          "letter case, which Windows ignores. Name one by its role.")
    endif()
  endforeach()
endfunction()

function(preembarque_check_case_twins root)
  _preembarque_tree_entries("${root}" "${root}" entries)
  _preembarque_refuse_case_twins("the paths" FALSE "${entries}")
  set(headers "")
  foreach(entry IN LISTS entries)
    if(entry MATCHES "\\.(h|hpp)$")
      list(APPEND headers "${entry}")
    endif()
  endforeach()
  _preembarque_refuse_case_twins("the headers" TRUE "${headers}")
  list(LENGTH entries count)
  message(STATUS "Case check: ${count} paths, no two equal without letter case, no two header names either")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  preembarque_check_case_twins("${ROOT}")
endif()
