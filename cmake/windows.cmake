# The Windows program: the component DLL, its image embedded in QUARTZLOOM.exe, and
# the Win32 test programs that run under Wine.
enable_language(ASM RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(QL_WIN_FLAGS -static-libgcc -static-libstdc++)
add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600 NOMINMAX)
# The same warnings as the native build; the component's own sources are built with -w.
add_compile_options(-Wall -Wextra)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# --- the editing component -------------------------------------------------------
file(GLOB SCI_CORE_SRC ${SCI_DIR}/src/*.cxx)
set(SCI_WIN_SRC ${SCI_DIR}/win32/PlatWin.cxx ${SCI_DIR}/win32/ScintillaWin.cxx ${SCI_DIR}/win32/HanjaDic.cxx)
file(GLOB QL_COMPONENT_WIN_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/component/win32/*.cpp)
set_source_files_properties(${SCI_CORE_SRC} ${SCI_WIN_SRC} ${LEXLIB_SRC} PROPERTIES COMPILE_OPTIONS "-w")

add_library(QLComponent SHARED ${SCI_CORE_SRC} ${SCI_WIN_SRC} ${LEXLIB_SRC} ${QL_LEXER_SRC} ${QL_COMPONENT_WIN_SRC})
target_include_directories(QLComponent PRIVATE ${QL_LEXER_INCLUDES} ${SCI_DIR}/src ${SCI_DIR}/win32 ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(QLComponent PRIVATE NDEBUG)
target_compile_options(QLComponent PRIVATE -O2)
set_target_properties(QLComponent PROPERTIES PREFIX "" OUTPUT_NAME QLComponent
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(QL_COMPONENT_FILE ${CMAKE_BINARY_DIR}/QLComponent.dll)
# A fixed preferred base, and no import library or export table anyone needs: the
# program maps this image itself and only uses the window classes it registers.
target_link_options(QLComponent PRIVATE -static -s -Wl,--image-base,0x10000000 -Wl,--disable-auto-image-base
  -Wl,--exclude-all-symbols)
target_link_libraries(QLComponent PRIVATE gdi32 user32 imm32 ole32 uuid oleaut32 msimg32 comctl32)

# --- the component image, embedded byte for byte in initialised data ------------
set(QL_IMAGE_ASM ${CMAKE_BINARY_DIR}/component_image.S)
file(WRITE ${QL_IMAGE_ASM}
"    .data\n    .balign 16\n    .globl _ql_component_image\n    .globl _ql_component_image_end\n_ql_component_image:\n    .incbin \"${QL_COMPONENT_FILE}\"\n_ql_component_image_end:\n")
set_source_files_properties(${QL_IMAGE_ASM} PROPERTIES LANGUAGE ASM OBJECT_DEPENDS ${QL_COMPONENT_FILE})
add_library(ql_component_image OBJECT ${QL_IMAGE_ASM})
add_dependencies(ql_component_image QLComponent)

# --- generated resources -------------------------------------------------------
set(QL_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${QL_GEN_DIR})
# The stand-in fonts: raster faces under the system's names and under names of their
# own, and their outline twins for Unicode documents (fontTools: python3-fonttools).
set(QL_FONT_PYTHON ${Python3_EXECUTABLE})
execute_process(COMMAND ${QL_FONT_PYTHON} -c "import fontTools" RESULT_VARIABLE ql_no_fonttools
  OUTPUT_QUIET ERROR_QUIET)
if(ql_no_fonttools AND EXISTS /usr/bin/python3)
  set(QL_FONT_PYTHON /usr/bin/python3)
endif()
set(QL_FONT_SCRIPTS ${CMAKE_SOURCE_DIR}/scripts/make_terminal_fon.py ${CMAKE_SOURCE_DIR}/scripts/make_unicode_ttf.py)
set(QL_FONT_FILES)
foreach(face terminal courier lucida)
  if(face STREQUAL "terminal")
    set(file Terminal)
    set(family "QUARTZLOOM Terminal")
  elseif(face STREQUAL "courier")
    set(file Courier)
    set(family "QUARTZLOOM Courier")
  else()
    set(file LucidaConsole)
    set(family "QUARTZLOOM Lucida")
  endif()
  add_custom_command(OUTPUT ${QL_GEN_DIR}/${file}.fon ${QL_GEN_DIR}/${file}Own.fon ${QL_GEN_DIR}/${file}Unicode.ttf
    COMMAND ${QL_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make_terminal_fon.py --face ${face} --out ${QL_GEN_DIR}/${file}.fon
    COMMAND ${QL_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make_terminal_fon.py --face ${face} --family ${family}
      --out ${QL_GEN_DIR}/${file}Own.fon
    COMMAND ${QL_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make_unicode_ttf.py --face ${face} --family "${family} Unicode"
      --out ${QL_GEN_DIR}/${file}Unicode.ttf
    DEPENDS ${QL_FONT_SCRIPTS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/scripts
    COMMENT "Generating the stand-in ${file} fonts")
  list(APPEND QL_FONT_FILES ${QL_GEN_DIR}/${file}.fon ${QL_GEN_DIR}/${file}Own.fon ${QL_GEN_DIR}/${file}Unicode.ttf)
endforeach()
add_custom_command(OUTPUT ${QL_GEN_DIR}/QUARTZLOOM.ico
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_icon.py --out ${QL_GEN_DIR}/QUARTZLOOM.ico
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_icon.py
  COMMENT "Generating the program icon")
add_custom_command(OUTPUT ${QL_GEN_DIR}/sample.nfo
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_sample.py --out ${QL_GEN_DIR}/sample.nfo
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_sample.py
  COMMENT "Generating the sample document")
add_custom_command(OUTPUT ${QL_GEN_DIR}/AboutBanner.bmp ${QL_GEN_DIR}/LinkHand.cur
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_about_art.py
    --banner ${QL_GEN_DIR}/AboutBanner.bmp --cursor ${QL_GEN_DIR}/LinkHand.cur
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_about_art.py
  COMMENT "Generating the About banner and the link cursor")
add_custom_command(OUTPUT ${QL_GEN_DIR}/ToolbarNormal.bmp ${QL_GEN_DIR}/ToolbarHot.bmp ${QL_GEN_DIR}/ToolbarDisabled.bmp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_toolbar_art.py --normal ${QL_GEN_DIR}/ToolbarNormal.bmp
    --hot ${QL_GEN_DIR}/ToolbarHot.bmp --disabled ${QL_GEN_DIR}/ToolbarDisabled.bmp
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_toolbar_art.py
  COMMENT "Generating the toolbar's image strips")
add_custom_command(OUTPUT ${QL_GEN_DIR}/PreviousElement.bmp ${QL_GEN_DIR}/NextElement.bmp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make_option_art.py
    --previous ${QL_GEN_DIR}/PreviousElement.bmp --next ${QL_GEN_DIR}/NextElement.bmp
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make_option_art.py
  COMMENT "Generating the scheme page's arrow pictures")
set(QL_GENERATED ${QL_FONT_FILES} ${QL_GEN_DIR}/QUARTZLOOM.ico ${QL_GEN_DIR}/sample.nfo
  ${QL_GEN_DIR}/AboutBanner.bmp ${QL_GEN_DIR}/LinkHand.cur ${QL_GEN_DIR}/ToolbarNormal.bmp ${QL_GEN_DIR}/ToolbarHot.bmp
  ${QL_GEN_DIR}/ToolbarDisabled.bmp ${QL_GEN_DIR}/PreviousElement.bmp ${QL_GEN_DIR}/NextElement.bmp)
add_custom_target(ql_generated DEPENDS ${QL_GENERATED})

# --- the program ---------------------------------------------------------------
file(GLOB_RECURSE QL_EXE_WIN_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER QL_EXE_WIN_SRC INCLUDE REGEX "/win32/")
list(FILTER QL_EXE_WIN_SRC EXCLUDE REGEX "/src/component/win32/")
set(QL_ENTRY_SRC ${CMAKE_SOURCE_DIR}/src/app/win32/WinMain.cpp)
list(REMOVE_ITEM QL_EXE_WIN_SRC ${QL_ENTRY_SRC})

add_library(ql_win STATIC ${QL_CORE_SRC} ${QL_EXE_WIN_SRC})
target_include_directories(ql_win PUBLIC ${CMAKE_SOURCE_DIR}/src ${SCI_DIR}/include)
target_link_libraries(ql_win PUBLIC comctl32 shell32 shlwapi ole32 oleaut32 uuid gdi32 user32 advapi32 uxtheme)

# Sections at page boundaries in the file as in memory: Wine then maps them from the file,
# and only the pages touched become resident (otherwise it reads every section in whole).
set(QL_PAGE_ALIGNED_FILE -Wl,--file-alignment,0x1000)

set(QL_RC ${CMAKE_SOURCE_DIR}/src/resources/QUARTZLOOM.rc)
set_source_files_properties(${QL_RC} PROPERTIES OBJECT_DEPENDS "${QL_GENERATED};${CMAKE_SOURCE_DIR}/src/resources/QUARTZLOOM.manifest")
add_executable(QUARTZLOOM WIN32 ${QL_ENTRY_SRC} ${QL_RC} $<TARGET_OBJECTS:ql_component_image>)
add_dependencies(QUARTZLOOM ql_generated ql_component_image)
target_include_directories(QUARTZLOOM PRIVATE ${QL_GEN_DIR})
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${QL_GEN_DIR} -I${CMAKE_SOURCE_DIR}/src/resources")
target_link_libraries(QUARTZLOOM PRIVATE ql_win)
# Large-address-aware: a 32-bit process gets 4 GB of address space on 64-bit Windows,
# which lets documents near 1 GB open beside the component's copy.
target_link_options(QUARTZLOOM PRIVATE -static -mwindows -s -Wl,--large-address-aware ${QL_PAGE_ALIGNED_FILE})

# --- Win32 benchmark programs (scripts/bench-open.sh and bench-side-by-side.sh) ----
file(GLOB QL_WINE_BENCH_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/wine/*.cpp)
foreach(src ${QL_WINE_BENCH_SRC})
  get_filename_component(name ${src} NAME_WE)
  if(name STREQUAL "floor_window")
    # The floor program is built as the viewer is, and links nothing of it.
    add_executable(${name} WIN32 ${src})
    target_link_options(${name} PRIVATE -static -mwindows -s)
  elseif(name STREQUAL "least_viewer")
    # The floor plus the viewer's visible parts: it links nothing of the viewer either, and
    # loads the component's DLL from this build.
    add_executable(${name} WIN32 ${src} ${CMAKE_SOURCE_DIR}/bench/wine/least_viewer.rc)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/bench/wine/least_viewer.rc PROPERTIES
      OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/QUARTZLOOM.manifest)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE comctl32)
    target_link_options(${name} PRIVATE -static -mwindows -s)
    add_dependencies(${name} QLComponent ql_generated)
  else()
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ql_win psapi)
    target_link_options(${name} PRIVATE -static)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()

# --- Win32 test programs (run under Wine by the native build's ctest) -------------
# A library that only records that it was loaded; the loader test plants copies of
# it under system libraries' names.
add_library(ProbeLibrary SHARED ${CMAKE_SOURCE_DIR}/tests/wine/probe/ProbeLibrary.cpp)
set_target_properties(ProbeLibrary PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_link_options(ProbeLibrary PRIVATE -static -s)

file(GLOB QL_WINE_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
foreach(src ${QL_WINE_TEST_SRC})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src} $<TARGET_OBJECTS:ql_component_image>)
  add_dependencies(${name} ql_component_image)
  target_link_libraries(${name} PRIVATE ql_win psapi)
  target_link_options(${name} PRIVATE -static ${QL_PAGE_ALIGNED_FILE})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endforeach()
