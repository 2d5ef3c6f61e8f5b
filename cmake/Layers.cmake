# The layer table: each library folder with its rank. A library includes and links only libraries of a lower
# rank (or its own). The top-level build adds the folders in this order, and the layering test reads this list.
set(SKEMO_LAYERS
    platform/geometry         1
    platform/foundation       2
    platform/graphics         3
    platform/text             4
    platform/persistence      5
    platform/ui               6
    platform/ui/headless      7
    platform/ui/sdl           8
    platform/media            9
    platform/services         10
    recognition/core          20
    controls/progress         30
    export/format             30
    model                     40
    model/document            50
    recognition               60
    help/tooltips             70
    controls/base             80
    editor                    90
    controls                  100
    export                    110
    help                      120
    organizer                 130
    app                       140
)
