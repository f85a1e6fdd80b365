# Checked builds.
#   KALMO_SANITIZE=address,undefined  builds everything with those sanitizers; the first error
#                                     ends the program (CI runs the headless tests this way).
#   KALMO_FUZZ=ON                     (clang only) adds the libFuzzer harnesses fuzz_<target>,
#                                     with address and undefined-behaviour checks unless
#                                     KALMO_SANITIZE says otherwise.
set(KALMO_SANITIZE "" CACHE STRING "Sanitizers for a checked build, e.g. address,undefined")
option(KALMO_FUZZ "Build the libFuzzer harnesses (needs clang)" OFF)

if(KALMO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KALMO_FUZZ needs clang: configure with CXX=clang++")
  endif()
  if(NOT KALMO_SANITIZE)
    set(KALMO_SANITIZE address,undefined)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(KALMO_SANITIZE)
  add_compile_options(-fsanitize=${KALMO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KALMO_SANITIZE} -fno-sanitize-recover=all)
endif()
