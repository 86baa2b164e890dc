#pragma once
// What the runner needs of a coin, whoever builds coins: the contact pass
// collects it, the clean-up behind the camera returns it uncounted, and the
// magnet starts its pull. A coin component implements this beside being a
// component, so `GetComponent<CoinContact>()` finds it on the coin's object.

namespace Tarnwick {

class CoinContact {
public:
    // Counts the coin (once) and returns it to its pool.
    virtual void ImEated() = 0;
    // Returns the coin to its pool at once without counting it.
    virtual void DespawnGO() = 0;
    // The magnet pulls it already.
    virtual bool IsPulled() const = 0;
    // Starts a pull from where it is now.
    virtual void StartPull() = 0;

protected:
    ~CoinContact() = default;
};

}  // namespace Tarnwick
