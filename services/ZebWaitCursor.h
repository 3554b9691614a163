#pragma once

// The wait cursor for the life of the object; restore() ends it early,
// before a message box for example.
class ZebWaitCursor
{
public:
    ZebWaitCursor();
    ~ZebWaitCursor();
    void restore();

    ZebWaitCursor(const ZebWaitCursor&) = delete;
    ZebWaitCursor& operator=(const ZebWaitCursor&) = delete;

private:
    bool m_active = true;
};
