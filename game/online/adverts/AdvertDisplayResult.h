#pragma once
// How a shown advert went. Only Complete means it was watched; callers grant rewards only then.

enum class AdvertDisplayResult { Complete = 0, Skipped = 1, Failed = 2, NotReady = 3, Unknown = 4 };
