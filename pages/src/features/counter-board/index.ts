// Entry of this feature: registers its views and listeners when imported.
export {};
