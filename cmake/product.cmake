# The facts about the product that the program file, the installer and the zip all show,
# kept here once. The version is the one line of the file VERSION.
file(STRINGS "${PROJECT_SOURCE_DIR}/VERSION" PLOVATKY_VERSION LIMIT_COUNT 1)
if(NOT PLOVATKY_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "VERSION must hold one line MAJOR.MINOR.PATCH, not '${PLOVATKY_VERSION}'")
endif()
set(PLOVATKY_VERSION_MAJOR ${CMAKE_MATCH_1})
set(PLOVATKY_VERSION_MINOR ${CMAKE_MATCH_2})
set(PLOVATKY_VERSION_PATCH ${CMAKE_MATCH_3})
# Editing VERSION configures the build again, so that nothing keeps the old number.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/VERSION")

set(PLOVATKY_PRODUCT "Plovatky")
set(PLOVATKY_PUBLISHER "Autoři spořiče Plovatky")
set(PLOVATKY_COPYRIGHT "© Autoři spořiče Plovatky")
set(PLOVATKY_DESCRIPTION "Spořič obrazovky Plovatky")
