# Coverage instrumentation for the fuzz targets of fuzz/: every library they
# link is built with it, so this comes before the libraries. Only clang has
# libFuzzer; with another compiler the targets are left out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(KL9_FUZZ_TARGETS ON)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
else()
  set(KL9_FUZZ_TARGETS OFF)
  message(STATUS "KL9_FUZZ: the fuzz targets need clang (CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}; skipped")
endif()
