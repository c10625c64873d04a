# The preview pane: plays a source inside the main window's picture area (Qt Multimedia).
cv_add_library(cv_preview_ui
  SOURCES PreviewPlayer.h PreviewPlayer.cpp
          PreviewSliderTracker.h PreviewSliderTracker.cpp
          PreviewPane.h PreviewPane.cpp
          PreviewCutBar.h PreviewCutBar.cpp
  LIBS cv_sources cv_platform_ui Qt6::Widgets Qt6::Multimedia Qt6::MultimediaWidgets)
