#pragma once

// Addresses that belong to a deployment rather than to the program: change
// them here for another publisher or broadcaster.
namespace Deployment {

// Bait-guide articles (用饵之道), in list order: 鲫鱼, 鲤鱼, 草鱼, 鲢鳙, 其它, 精品展示.
inline constexpr const char *kBaitArticles[6] = {
    "https://mp.weixin.qq.com/s/Brevisk-jiyu-yongerzhidao",
    "https://mp.weixin.qq.com/s/Brevisk-liyu-yongerzhidao",
    "https://mp.weixin.qq.com/s/Brevisk-caoyu-yongerzhidao",
    "https://mp.weixin.qq.com/s/Brevisk-lianyong-yongerzhidao",
    "https://mp.weixin.qq.com/s/Brevisk-qita-yongerzhidao",
    "https://mp.weixin.qq.com/s/Brevisk-jingpin-zhanshi",
};

// The merchants page (优质商家).
inline constexpr const char *kMerchantsArticle = "https://mp.weixin.qq.com/s/Brevisk-shangjia-ruzhu";

// The broadcaster's web player and stream host.
inline constexpr const char *kPlayerHost = "https://tv.diaoyu-live.cn";
inline constexpr const char *kStreamHost = "https://stream.diaoyu-live.cn/live/";

// The map service's place-page prefix.
inline constexpr const char *kMapPlacePrefix = "https://www.google.com/maps/place/";

// The about window's contact links.
inline constexpr const char *kBlogDisplayed = "weibo.com/brevisk";
inline constexpr const char *kBlogAddress = "https://weibo.com/u/5520151314";
inline constexpr const char *kSupportEmail = "support@brevisk.cn";

// What the two-dimensional code on the toolbar encodes: the public account.
inline constexpr const char *kPublicAccountAddress = "https://mp.weixin.qq.com/mp/profile_ext?action=home&__biz=Brevisk";

} // namespace Deployment
