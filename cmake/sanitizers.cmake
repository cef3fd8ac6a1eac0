# AddressSanitizer and UndefinedBehaviorSanitizer over everything this tree
# builds: `make test-sanitizers` configures build-sanitizers/ with it, and
# `make fuzz` configures build-fuzz/ with it under the fuzz targets. Included
# before the first target, so that every target gets the flags. Qt, glib and
# the other system libraries stay uninstrumented; tests/sanitizers/ holds what
# is suppressed in them and why.
option(VELUNIO_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
if(VELUNIO_SANITIZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELUNIO_SANITIZERS=ON wants clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Undefined behaviour stops the program at once, as a memory error does,
  # so that no finding scrolls by in a test's output while the test passes.
  set(VELUNIO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(${VELUNIO_SANITIZER_FLAGS} -fno-omit-frame-pointer)
  add_link_options(${VELUNIO_SANITIZER_FLAGS})
endif()
