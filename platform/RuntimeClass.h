/*
 * Gives classes a static record of name, creator and base record, so that code can create objects
 * and test ancestry without C++ RTTI.
 */
#pragma once

// Classes that the document template creates by name: a document, a frame and a view.

class CCmdTarget;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    // Compares record addresses, not names, and a class counts as derived from itself.
    bool IsDerivedFrom(const CRuntimeClass* base) const
    {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == base) return true;
        return false;
    }
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

// Members declared after this macro are public until the next access specifier.
#define DECLARE_DYNAMIC(theClass) \
public:                           \
    static const CRuntimeClass class##theClass;

#define DECLARE_DYNCREATE(theClass) \
    DECLARE_DYNAMIC(theClass)       \
    static CCmdTarget* CreateObject();

// The null creator makes CreateObject return null for such classes.
#define IMPLEMENT_DYNAMIC(theClass, baseClass) \
    const CRuntimeClass theClass::class##theClass = {#theClass, nullptr, RUNTIME_CLASS(baseClass)};

// Needs a default constructor and a base class with its own record.
#define IMPLEMENT_DYNCREATE(theClass, baseClass)                    \
    CCmdTarget* theClass::CreateObject() { return new theClass; }   \
    const CRuntimeClass theClass::class##theClass = {#theClass, &theClass::CreateObject, RUNTIME_CLASS(baseClass)};
