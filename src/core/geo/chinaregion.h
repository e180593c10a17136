#pragma once

// Where maps published for China shift positions to GCJ-02: mainland China
// with Hainan, and Hong Kong and Macau, which those maps shift as well (the
// outline cannot part them from Shenzhen and Zhuhai anyway). Taiwan and every
// neighbouring country are outside.
//
// The outline is coarse: a polygon of 174 corners that follows the land
// borders to within some tens of kilometres and keeps well out to sea along
// the coast. Within that distance of a land border a point may fall on the
// wrong side, and then it is shown a few hundred metres off on a shifted map;
// nothing stored changes.
namespace ChinaRegion {
bool contains(double longitude, double latitude);
} // namespace ChinaRegion
