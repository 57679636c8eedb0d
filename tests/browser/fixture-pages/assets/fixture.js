// Host test page: records what the tests look at and never reveals the window.
window.__externalRan = true;
window.__storageEvents = [];
window.addEventListener('storage', (event) => window.__storageEvents.push([event.key, event.newValue]));
