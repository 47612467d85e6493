#pragma once

// The handle through which the application hands out its directory controller
// (INaxApplication.GetDirectoryController). It is weak: once the controller is destroyed it
// refuses to give it.

class TNaxDirectoryController;

class INaxDirectoryController {
public:
    virtual ~INaxDirectoryController() = default;
    // Raises "Objektet eksisterer ikke lenger" once the controller was destroyed.
    virtual TNaxDirectoryController* GetDirectoryController() = 0;
    virtual void Detach() = 0;
};
