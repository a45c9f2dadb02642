-- Reopens the saved session: the programs are listed, the program chosen before saving
-- is the current one in both formats, and the VST3 shows the values set before saving.
--
-- A known fault of the framework's VST3 wrapper: Ardour selects the saved program before
-- it restores the saved state, from a thread the wrapper does not take for its message
-- thread. The wrapper keeps the program's values to tell the host in the next audio
-- block, and that is after the restore, which it does not report. Ardour's controls then
-- show the program's values while the audio uses the saved ones (the exports show that).
-- So the VST3's controls pass when they show the saved values, and pass with a notice
-- when they show exactly the program's values; anything else fails.

start_engine ()
if not load_session (config.folder, config.name) then fail ("could not reopen the session") end
ARDOUR.LuaAPI.usleep (500000)

local inserts = velora_inserts ()
if #inserts ~= 2 then fail ("after reopening, Velora is on " .. #inserts .. " tracks, not 2") end

-- True when every control of the insert shows exactly the given values.
local function shows (insert, values)
    for id, _ in pairs (config.defaults) do
        if math.abs (control_of (insert, id):get_value () - values[id]) > 1e-6 then return false end
    end
    return true
end

for _, insert in ipairs (inserts) do
    check_programs (insert)
    if insert.format == "VST3" and shows (insert, config.program_values) then
        print ("NOTICE: " .. insert.track .. " VST3 shows " .. config.program .. "'s values after reopening (the wrapper's known fault); the audio uses the saved ones")
    elseif insert.format == "VST3" then
        check_values (insert, config.settings, "after reopening")
    end
    local last = insert.plugin:last_preset ()
    if not last.valid or last.label ~= config.program then
        fail (insert.track .. " " .. insert.format .. ": the program after reopening is \"" .. tostring (last.label) .. "\", not " .. config.program)
    end
end
print ("session reopened")
