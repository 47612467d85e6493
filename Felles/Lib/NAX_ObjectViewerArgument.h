#pragma once

#include <memory>

// What may accompany a request to show an object in a viewer; all values start empty.
class INAXObjectViewerArgument {
public:
    virtual ~INAXObjectViewerArgument() = default;
    // Any interface the caller wants to hand over; the viewer finds out what it is.
    virtual std::shared_ptr<void> GetInterfaceValue() const = 0;
    virtual int GetIntegerValue1() const = 0;
    virtual int GetIntegerValue2() const = 0;
    virtual bool GetFlag() const = 0;
    virtual void SetInterfaceValue(std::shared_ptr<void> value) = 0;
    virtual void SetIntegerValue1(int value) = 0;
    virtual void SetIntegerValue2(int value) = 0;
    virtual void SetFlag(bool value) = 0;
};

class TNAXObjectViewerArgument : public INAXObjectViewerArgument {
public:
    std::shared_ptr<void> GetInterfaceValue() const override { return m_interfaceValue; }
    int GetIntegerValue1() const override { return m_integerValue1; }
    int GetIntegerValue2() const override { return m_integerValue2; }
    bool GetFlag() const override { return m_flag; }
    void SetInterfaceValue(std::shared_ptr<void> value) override { m_interfaceValue = std::move(value); }
    void SetIntegerValue1(int value) override { m_integerValue1 = value; }
    void SetIntegerValue2(int value) override { m_integerValue2 = value; }
    void SetFlag(bool value) override { m_flag = value; }

private:
    std::shared_ptr<void> m_interfaceValue;
    int m_integerValue1 = 0;
    int m_integerValue2 = 0;
    bool m_flag = false;
};
