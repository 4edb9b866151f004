# The source and test folders of each build, in the order of the libraries'
# dependencies (a folder joins the build once it holds a CMakeLists.txt).

set(KK_SOURCE_FOLDERS
  platform
  platform/x11
  foundation
  script
  params/object
  engine/dsp
  engine/module
  params
  presets/folders
  engine
  engine/voice
  synth/dsp
  synth
  plugin/vst
  plugin
  presets/library
  presets
  gui/graphics/image
  gui/graphics/text
  gui/graphics
  gui/views
  gui/controls
  gui/editors
  editor/forms
  editor)

if(WIN32)
  # The Windows plug-in has no X11 half. Its tests are those of the parts
  # that meet the system: the platform layer (and its Win32 half), files,
  # folders and text, the plug-in's entry and ABI, the preset library on
  # disk, fonts, images and drawing, the views and controls that read
  # scripts and images, the editor with its dialogs and drops, and the
  # module's editor in the test host. The engine, the synth, the script
  # machine and the parameter system compute the same on every system: the
  # Windows run holds the DLL's render of the demo phrase to the Linux one
  # instead of running their tests again.
  list(REMOVE_ITEM KK_SOURCE_FOLDERS platform/x11)
  set(KK_TEST_FOLDERS
    platform platform/win32 foundation plugin/vst plugin presets/folders
    presets/library presets gui/graphics/image gui/graphics/text gui/graphics
    gui/views gui/controls editor/forms editor e2e/win32)
else()
  set(KK_TEST_FOLDERS ${KK_SOURCE_FOLDERS} tools surface e2e)
endif()
