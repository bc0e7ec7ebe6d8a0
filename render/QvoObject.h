#pragma once
// CQvoObject: the caption object behind a handle, as the library's frame
// sees it: the end closes the objects kept for reuse and deletes every
// object, open or kept.

class CQvoObject {
public:
    CQvoObject() = default;
    ~CQvoObject() = default;
    CQvoObject(const CQvoObject&) = delete;
    CQvoObject& operator=(const CQvoObject&) = delete;

    // Releases the caption's files and its scenes. 0.
    int Close() { return 0; }
};
