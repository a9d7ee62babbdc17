# Native host build: the platform-free core with unit tests, fuzzers and benchmarks.
option(QL_SANITIZE "build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QL_FUZZ "build the libFuzzer targets (needs clang)" OFF)
set(QL_FUZZ_SECONDS 4 CACHE STRING "length of each fuzzer's run in the test suite")
set(QL_WIN_BUILD_DIR "" CACHE PATH "the Windows build whose test programs ctest runs under Wine")
if(QL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(QL_SANITIZE OR QL_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
add_compile_options(-Wall -Wextra)

add_library(ql_core STATIC ${QL_CORE_SRC})
target_include_directories(ql_core PUBLIC ${CMAKE_SOURCE_DIR}/src)

add_library(ql_lexlib STATIC ${LEXLIB_SRC})
target_include_directories(ql_lexlib PUBLIC ${QL_LEXER_INCLUDES})
set_source_files_properties(${LEXLIB_SRC} PROPERTIES COMPILE_OPTIONS "-w")
add_library(ql_lexers STATIC ${QL_LEXER_SRC})
target_link_libraries(ql_lexers PUBLIC ql_lexlib)

set(QL_COMPONENT_DLL "${CMAKE_SOURCE_DIR}/build/win/QLComponent.dll" CACHE FILEPATH "the built component DLL, read by the loader tests")
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB QL_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
add_executable(ql_unit_tests ${QL_TEST_SRC})
target_link_libraries(ql_unit_tests PRIVATE ql_core ql_lexers GTest::gtest GTest::gtest_main pthread)
# The built-in sample document, made by the same script as the program's resource.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QL_SAMPLE_FILE ${CMAKE_BINARY_DIR}/gen/sample.nfo)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gen)
add_custom_command(OUTPUT ${QL_SAMPLE_FILE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_sample.py --out ${QL_SAMPLE_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_sample.py)
add_custom_target(ql_sample DEPENDS ${QL_SAMPLE_FILE})
add_dependencies(ql_unit_tests ql_sample)
target_compile_definitions(ql_unit_tests PRIVATE
  QL_SAMPLE_FILE="${QL_SAMPLE_FILE}"
  QL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  QL_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus"
  QL_COMPONENT_DLL="${QL_COMPONENT_DLL}")
gtest_discover_tests(ql_unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS native)

# The lexer's tests once more for each way a processor with SSSE3 (nearly every one) never
# takes: its UTF-8 reading by SSE2 alone, and the lexer without SSE2 (older 32-bit processors).
foreach(way without_shuffles without_sse2)
  string(TOUPPER ${way} WAY)
  add_library(ql_lexers_${way} STATIC ${QL_LEXER_SRC})
  target_compile_definitions(ql_lexers_${way} PRIVATE QL_LEXER_${WAY})
  target_link_libraries(ql_lexers_${way} PUBLIC ql_lexlib)
  add_executable(ql_lexer_tests_${way} ${CMAKE_SOURCE_DIR}/tests/native/lexer_test.cpp)
  target_link_libraries(ql_lexer_tests_${way} PRIVATE ql_core ql_lexers_${way} GTest::gtest GTest::gtest_main pthread)
  target_compile_definitions(ql_lexer_tests_${way} PRIVATE QL_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus")
  gtest_discover_tests(ql_lexer_tests_${way} TEST_PREFIX "${way}." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS native)
endforeach()

# Benchmarks: one program per bench/*.cpp; they print figures and are not tests.
file(GLOB QL_BENCH_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src ${QL_BENCH_SRC})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE ql_core ql_lexers)
  target_compile_definitions(${name} PRIVATE QL_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus")
endforeach()

# Fuzzers: one libFuzzer target per fuzz/*.cpp, built when QL_FUZZ is on.
if(QL_FUZZ)
  file(GLOB QL_FUZZ_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src ${QL_FUZZ_SRC})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    # The target's own checks need no comparison tracing: it guides nothing there and
    # costs most of the time of a run over every byte of the input.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer -fno-sanitize-coverage=trace-cmp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ql_core ql_lexers)
    # A short run in the test suite, starting from the crafted seeds (and the real documents
    # for the targets that read documents); what it finds new goes to the build tree, never
    # to the seed folders. Long runs are done by hand, from build/native, e.g.
    #   ./decode_fuzz -runs=2100000 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    #     fuzz-corpus/decode_fuzz ../../fuzz/seeds/decode_fuzz ../../../shared/corpus
    set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    set(seeds "")
    if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
      list(APPEND seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
    endif()
    if(name STREQUAL "decode_fuzz" OR name STREQUAL "lexer_fuzz")
      list(APPEND seeds ${CMAKE_SOURCE_DIR}/../shared/corpus)
    endif()
    add_test(NAME fuzz_${name} COMMAND ${name} -max_total_time=${QL_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
      ${corpus} ${seeds})
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  endforeach()
endif()

# The Win32 test programs of the Windows build, run under Wine on a virtual display
# (scripts/test.sh provides DISPLAY and the Wine prefix). One at a time: they share
# the display and look for windows by class.
if(QL_WIN_BUILD_DIR)
  set(QL_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh)
  file(GLOB QL_WINE_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*_test.cpp)
  foreach(src ${QL_WINE_TEST_SRC})
    get_filename_component(name ${src} NAME_WE)
    if(name STREQUAL "e2e_test" OR name STREQUAL "app_e2e_test" OR name STREQUAL "dialogs_e2e_test")
      continue()
    endif()
    set(args "")
    if(name STREQUAL "font_test")
      set(args ${QL_WIN_BUILD_DIR}/generated/Terminal.fon ${QL_WIN_BUILD_DIR}/generated/LucidaConsole.fon)
    elseif(name STREQUAL "decode_wine_test")
      set(args ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_BINARY_DIR}/decode_wine)
    elseif(name STREQUAL "instance_e2e_test")
      set(args ${QL_WIN_BUILD_DIR}/QUARTZLOOM.exe ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_BINARY_DIR}/instance_e2e)
    elseif(name MATCHES "^loader")
      set(args ${QL_WIN_BUILD_DIR}/QLComponent.dll ${QL_WIN_BUILD_DIR}/tests/ProbeLibrary.dll)
    endif()
    add_test(NAME wine_${name} COMMAND ${QL_WINE_RUN} ${QL_WIN_BUILD_DIR}/tests/${name}.exe ${args})
    set_tests_properties(wine_${name} PROPERTIES LABELS wine RESOURCE_LOCK wine_display TIMEOUT 120)
    if(name STREQUAL "shell_test")
      # Wine hands every link saved into a desktop or Start Menu folder to its menu
      # builder, which would make menu entries on the host.
      set_tests_properties(wine_${name} PROPERTIES ENVIRONMENT "WINEDLLOVERRIDES=mscoree,mshtml=\\;winemenubuilder.exe=d")
    endif()
    if(name MATCHES "^loader")
      # Windows takes a library beside the program before the system's own; Wine only
      # when told to, and the loader test plants copies under these names.
      set_tests_properties(wine_${name} PROPERTIES ENVIRONMENT
        "WINEDLLOVERRIDES=mscoree,mshtml=\\;dciman32,msimg32,comctl32,oleaut32,ole32,imm32,gdi32,msacm32,mscms=n,b")
    endif()
  endforeach()
  include(${CMAKE_SOURCE_DIR}/tests/wine/e2e_cases.cmake)
  foreach(case settings_round_trip scheme_colours face_fonts two_files first_missing shortcut_target)
    add_test(NAME e2e_${case} COMMAND ${QL_WINE_RUN} ${QL_WIN_BUILD_DIR}/tests/app_e2e_test.exe ${case}
      ${QL_WIN_BUILD_DIR}/QUARTZLOOM.exe ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e_${case} PROPERTIES LABELS wine RESOURCE_LOCK wine_display TIMEOUT 120)
  endforeach()
  foreach(case ${QL_DIALOG_E2E_CASES})
    add_test(NAME e2e_${case} COMMAND ${QL_WINE_RUN} ${QL_WIN_BUILD_DIR}/tests/dialogs_e2e_test.exe ${case}
      ${QL_WIN_BUILD_DIR}/QUARTZLOOM.exe ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e_${case} PROPERTIES LABELS wine RESOURCE_LOCK wine_display TIMEOUT 120)
  endforeach()
  foreach(case ${QL_E2E_CASES})
    add_test(NAME e2e_${case} COMMAND ${QL_WINE_RUN} ${QL_WIN_BUILD_DIR}/tests/e2e_test.exe ${case}
      ${QL_WIN_BUILD_DIR}/QUARTZLOOM.exe ${CMAKE_SOURCE_DIR}/../shared/corpus ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(e2e_${case} PROPERTIES LABELS wine RESOURCE_LOCK wine_display TIMEOUT 120)
  endforeach()
  # The program registers the file types at a first start: the prefix's keys of them are
  # kept before the Wine tests and put back after them.
  set(QL_WINE_REGISTRY ${CMAKE_SOURCE_DIR}/scripts/wine-registry.sh)
  get_property(ql_tests DIRECTORY PROPERTY TESTS)
  foreach(test ${ql_tests})
    get_test_property(${test} LABELS labels)
    if(labels STREQUAL "wine")
      set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_registry)
    endif()
  endforeach()
  add_test(NAME wine_registry_keep COMMAND ${QL_WINE_REGISTRY} keep ${CMAKE_BINARY_DIR}/wine_registry)
  set_tests_properties(wine_registry_keep PROPERTIES LABELS wine RESOURCE_LOCK wine_display FIXTURES_SETUP wine_registry)
  add_test(NAME wine_registry_restore COMMAND ${QL_WINE_REGISTRY} restore ${CMAKE_BINARY_DIR}/wine_registry)
  set_tests_properties(wine_registry_restore PROPERTIES LABELS wine RESOURCE_LOCK wine_display
    FIXTURES_CLEANUP wine_registry)
endif()
