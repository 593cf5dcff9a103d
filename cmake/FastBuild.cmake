# One-off builds (the demo script, the test script, CI) compile every file once and keep
# nothing, so what they pay for is parsing Qt's headers again in every translation unit and
# writing debug information nobody reads. The fast build merges each library's sources into a
# few unity files and, in debug builds, keeps only line tables (-g1: file and line in sanitizer
# and crash traces, no variables).
#
# Off by default: a developer's incremental build recompiles one file per change (a unity file
# recompiles its whole batch) and a debugger wants full debug information.
#
# Precompiled headers were measured and left out: with GCC each precompiled set of Qt headers
# took longer to write (150 to 280 MB with debug information) than the parsing it saved, and
# every translation unit of a target, even an empty moc file, pays for loading it.

set(CMAKE_UNITY_BUILD ON)
if(NOT MSVC)
  add_compile_options($<$<CONFIG:Debug>:-g1>)
endif()
