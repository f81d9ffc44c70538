# The `suite` target gathers everything that is shipped in one folder, which runs from wherever it is copied.
set(SUITE_DIR ${PROJECT_BINARY_DIR}/suite)
add_custom_target(suite)
configure_file(resources/Site.ini ${SUITE_DIR}/Site.ini COPYONLY)
configure_file(cmake/VersionStamp.cpp.in VersionStamp.cpp @ONLY)

function(_add_to_suite target)
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/VersionStamp.cpp)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${SUITE_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${SUITE_DIR}
        BUILD_WITH_INSTALL_RPATH ON
        INSTALL_RPATH "$ORIGIN")
    add_dependencies(suite ${target})
endfunction()

function(suite_program target)
    add_executable(${target} ${ARGN})
    _add_to_suite(${target})
endfunction()

# A shared library that exports its factory and nothing else.
function(suite_library target factory)
    add_library(${target} SHARED ${ARGN})
    _add_to_suite(${target})
    set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    file(CONFIGURE OUTPUT ${exports} CONTENT "{ global: ${factory}; local: *; };\n")
    target_link_options(${target} PRIVATE LINKER:--version-script=${exports})
endfunction()

# Compiles the pictures and sounds of resources/FOLDER into a target, where they are named ":/FOLDER/FILE".
function(suite_resources target folder)
    set(base ${PROJECT_SOURCE_DIR}/resources)
    file(GLOB files CONFIGURE_DEPENDS ${base}/${folder}/*.svg ${base}/${folder}/*.wav ${base}/${folder}/*.html)
    qt_add_resources(${target} ${folder} PREFIX / BASE ${base} FILES ${files})
endfunction()
