# Include roots that hold only some of the tree's folders, so that a target
# finds "service/http_post.h" as everywhere else but cannot find a folder it
# must not use: the core's root holds the core folders alone, so an include
# of app/ in the core fails to compile. Each root is a folder of the build
# tree holding links to the source folders; the compiler still looks in the
# including file's own folder first, which the layer check (tests/) covers.

# The folders of the core library, lowest first.
set(VELUNIO_CORE_FOLDERS base lang text documents service prefs)

# Gives `target` an include root under the build tree that holds links to
# the source folders named after the scope (PUBLIC, PRIVATE or INTERFACE).
function(velunio_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Gives `target` an include root under the build tree in which only `paths`
# are found, each at its own place: a file or a folder of the source tree.
# A front end's root holds app/'s shared headers and its own folder, so that
# it cannot include another front end's.
function(velunio_include_only target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# Makes every Qt Widgets header an error in the sources of `target`: each of
# them includes <QtWidgets/qtwidgetsglobal.h>, and this folder, searched
# before Qt's own, holds one that stops the compiler. Without it
# <QtWidgets/QWidget> would be found through Qt Core's include folder.
function(velunio_refuse_widgets target)
  set(guard ${CMAKE_BINARY_DIR}/include/${target}-no-widgets)
  file(CONFIGURE OUTPUT ${guard}/QtWidgets/qtwidgetsglobal.h CONTENT
    "#error \"${target} sees no widget: a Qt Widgets header belongs in app/\"\n")
  target_include_directories(${target} PRIVATE ${guard})
endfunction()
