# Every subsystem folder contributes its headless sources to kalmo_core and its ui/ sources to
# kalmo_ui, so a feature is added by dropping files into its folder.
set(KALMO_SUBSYSTEMS core settings platform documents syntax textops sidepanel tools output options)

function(kalmo_collect_sources out_core out_ui)
  set(core)
  set(ui)
  foreach(sub IN LISTS KALMO_SUBSYSTEMS)
    file(GLOB c CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/*.h)
    file(GLOB u CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.h)
    list(APPEND core ${c})
    list(APPEND ui ${u})
  endforeach()
  file(GLOB a CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/*.cpp ${PROJECT_SOURCE_DIR}/src/app/*.h)
  list(FILTER a EXCLUDE REGEX ".*/main\\.cpp$")
  list(APPEND ui ${a})
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder: tests/<sub>/*.cpp links kalmo_core,
# tests/<sub>/ui/*.cpp links kalmo_ui and runs with the offscreen platform.
function(kalmo_add_test_folder sub)
  file(GLOB c CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  if(c)
    add_executable(test_${sub} ${c})
    target_link_libraries(test_${sub} PRIVATE kalmo_core kalmo_test_core)
    target_compile_definitions(test_${sub} PRIVATE KALMO_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
    gtest_discover_tests(test_${sub} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KALMO_BUILD_DIR=${PROJECT_BINARY_DIR}")
  endif()
  file(GLOB u CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/ui/*.cpp)
  if(u)
    add_executable(test_${sub}_ui ${u})
    target_link_libraries(test_${sub}_ui PRIVATE kalmo_ui_whole kalmo_test_ui)
    target_compile_definitions(test_${sub}_ui PRIVATE KALMO_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
    gtest_discover_tests(test_${sub}_ui DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KALMO_BUILD_DIR=${PROJECT_BINARY_DIR}")
  endif()
endfunction()
