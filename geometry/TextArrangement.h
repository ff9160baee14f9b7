#pragma once

// What a "Text" object offers its edit handles: the path its characters are arranged along, in
// object space, with the arrangement mode (1 a circle, otherwise a free path; 0 none).

class CBezierPath;

class CTextArrangement {
public:
    virtual ~CTextArrangement() = default;
    virtual void GetArrangePath(CBezierPath& path, int& arrangeMode) const = 0;
    virtual void SetArrangePath(const CBezierPath& path) = 0;
};
