# cmake "-DLINKING_QT=<library>,..." -P check_qt_free_links.cmake
# Fails when a library that must stay without Qt links it (the list is worked out when
# the build is configured, from each library's links).
if(LINKING_QT)
  message(FATAL_ERROR "Qt-free libraries that link Qt: ${LINKING_QT}")
endif()
