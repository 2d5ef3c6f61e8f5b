#pragma once

// The names of the items' keys: what key-value reads and writes, change observers, dictionary forms and the
// store's attributes call them. Each name is written here once; the item attribute tables
// (model/ItemAttributes.h) say what every key takes part in, and everything else names a key through these.

namespace skemo::ItemKey {

// Placement and outline.
inline constexpr char position[] = "position";
inline constexpr char rotation[] = "rotation";
inline constexpr char scale[] = "scale";
inline constexpr char scaleXY[] = "scaleXY";
inline constexpr char zPosition[] = "zPosition";
inline constexpr char closed[] = "closed";
inline constexpr char shapeType[] = "shapeType";
inline constexpr char points[] = "points";
inline constexpr char mutablePath[] = "mutablePath";

// Stroke and fill.
inline constexpr char lineWidth[] = "lineWidth";
inline constexpr char dashStyle[] = "dashStyle";
inline constexpr char fillColor[] = "fillColor";
inline constexpr char fillAlpha[] = "fillAlpha";
inline constexpr char strokeColor[] = "strokeColor";
inline constexpr char style[] = "style";

// Label.
inline constexpr char innerText[] = "innerText";
inline constexpr char textColor[] = "textColor";
inline constexpr char fontName[] = "fontName";
inline constexpr char fontSize[] = "fontSize";
inline constexpr char textAlignment[] = "textAlignment";

// Identity and flags.
inline constexpr char ID[] = "ID";
inline constexpr char seqn[] = "seqn";
inline constexpr char selected[] = "selected";
inline constexpr char locked[] = "locked";
inline constexpr char deleted[] = "deleted";
inline constexpr char hidden[] = "hidden";

// Derived areas, announced when they change.
inline constexpr char frame[] = "frame";
inline constexpr char textFrame[] = "textFrame";

// The stored forms of run-time values.
inline constexpr char positionAsString[] = "positionAsString";
inline constexpr char fillColorString[] = "fillColorString";
inline constexpr char strokeColorString[] = "strokeColorString";
inline constexpr char geometry[] = "geometry";
inline constexpr char pointsData[] = "pointsData";

// The class entry of the dictionary form.
inline constexpr char className[] = "className";

// The kinds' own keys: circles, ellipses and text boxes.
inline constexpr char radius[] = "radius";
inline constexpr char a[] = "a";
inline constexpr char b[] = "b";
inline constexpr char rect[] = "rect";
inline constexpr char rectAsString[] = "rectAsString";

// Connections.
inline constexpr char obj1ID[] = "obj1ID";
inline constexpr char obj2ID[] = "obj2ID";
inline constexpr char connectionStyle[] = "connectionStyle";
inline constexpr char headArrowStyle[] = "headArrowStyle";
inline constexpr char tailArrowStyle[] = "tailArrowStyle";
inline constexpr char filletRadius[] = "filletRadius";
inline constexpr char inverted[] = "inverted";
inline constexpr char connectionInverted[] = "connectionInverted";
inline constexpr char internalConnectionStyle[] = "internalConnectionStyle";
inline constexpr char start[] = "start";
inline constexpr char end[] = "end";

// Groups and their members: the to-many side and its inverse.
inline constexpr char items[] = "items";
inline constexpr char containingGroup[] = "containingGroup";

}  // namespace skemo::ItemKey
