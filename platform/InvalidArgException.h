#pragma once
// MFC's invalid-argument exception: what the class library's arrays raise
// for an index out of range. Raised as a pointer, as MFC does; delete it
// after catching.

class CInvalidArgException {
public:
    virtual ~CInvalidArgException() = default;
    void Delete() { delete this; }
};

[[noreturn]] inline void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
